// A whole headless autopilot race per shipped level, through the real game binary (the player's
// bike on the autopilot and the level's computer riders): wall time, simulated seconds per
// wall-clock second and per CPU second of the game process (start-up included), and the run's
// peak memory. Each run gets a fresh
// store so every level is raced from the same starting career. HeadlessRaceStartUp: the CPU
// milliseconds of a run that stops after the race's first two frames.
//
//   race_levels_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//   race_levels_bench --benchmark_filter='AutopilotRace/(0|1|3|5)/|StartUp'

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_run.h"

namespace {

struct RunResult {
    bool ok = false;
    double wallSeconds = 0.0;
    double simSeconds = 0.0;
    double peakMegabytes = 0.0;
    double cpuSeconds = 0.0;
    std::string error;
};

// Runs the binary with its stdout in a file; the child's peak resident size comes from wait4.
RunResult raceLevel(int level) {
    RunResult result;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "motostreet-race-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path store = dir / ("store-" + std::to_string(level) + ".db");
    const std::filesystem::path out = dir / ("summary-" + std::to_string(level) + ".json");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix);

    const ChildRun run = runChild({MOTOSTREET_BINARY, "--headless", "--level", std::to_string(level), "--autopilot",
                                   "--until", "results", "--summary", "--seed", "1", "--store", store.string(),
                                   "--data", MOTOSTREET_SOURCE_DATA_DIR},
                                  out.string(), "/dev/null");
    result.wallSeconds = run.wallSeconds;
    result.peakMegabytes = run.peakMegabytes;
    result.cpuSeconds = run.cpuSeconds;
    if (!run.exitedCleanly) {
        result.error = run.error;
        return result;
    }
    std::ifstream summary(out);
    const auto json = nlohmann::json::parse(summary, nullptr, false);
    if (json.is_discarded() || !json.contains("sim_seconds")) {
        result.error = "no summary on stdout";
        return result;
    }
    result.simSeconds = json["sim_seconds"].get<double>();
    result.ok = true;
    return result;
}

int levelCount() {
    std::ifstream file(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/levels.json");
    const auto json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.contains("levels")) return 0;
    return static_cast<int>(json["levels"].size());
}

void BM_AutopilotRace(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    RunResult last;
    for (auto _ : state) {
        last = raceLevel(level);
        if (!last.ok) {
            state.SkipWithError(last.error.c_str());
            return;
        }
        state.SetIterationTime(last.wallSeconds);
    }
    state.counters["sim_s"] = last.simSeconds;
    state.counters["sim_per_wall"] = last.simSeconds / last.wallSeconds;
    state.counters["sim_per_cpu"] = last.cpuSeconds > 0.0 ? last.simSeconds / last.cpuSeconds : 0.0;
    state.counters["peak_MB"] = last.peakMegabytes;
}

// The start-up of a headless race on its own: data, store, the race scene and its first
// physics step (two frames), then the exit; the CPU seconds a whole-race figure pays once.
void BM_HeadlessRaceStartUp(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "motostreet-race-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path store = dir / "store-start-up.db";
    ChildRun last;
    for (auto _ : state) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix);
        last = runChild({MOTOSTREET_BINARY, "--headless", "--level", std::to_string(level), "--autopilot", "--frames",
                         "2", "--seed", "1", "--store", store.string(), "--data", MOTOSTREET_SOURCE_DATA_DIR},
                        "/dev/null", "/dev/null");
        if (!last.exitedCleanly) {
            state.SkipWithError(last.error.c_str());
            return;
        }
        state.SetIterationTime(last.wallSeconds);
    }
    state.counters["cpu_ms"] = 1000.0 * last.cpuSeconds;
    state.counters["peak_MB"] = last.peakMegabytes;
}
BENCHMARK(BM_HeadlessRaceStartUp)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

const int registered = [] {
    const int levels = levelCount();
    for (int level = 0; level < levels; ++level)
        benchmark::RegisterBenchmark("AutopilotRace", BM_AutopilotRace)
            ->Arg(level)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    return levels;
}();

}  // namespace

BENCHMARK_MAIN();
