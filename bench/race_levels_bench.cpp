// A whole headless autopilot race per shipped level, through the real game binary: wall time,
// simulated seconds per wall-clock second, and the run's peak memory. Each run gets a fresh
// store so every level is raced from the same starting career.
//
//   race_levels_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct RunResult {
    bool ok = false;
    double wallSeconds = 0.0;
    double simSeconds = 0.0;
    double peakMegabytes = 0.0;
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

    const std::string levelText = std::to_string(level);
    const std::string storeText = store.string();
    std::vector<const char*> argv = {MOTOSTREET_BINARY, "--headless",     "--level",  levelText.c_str(),
                                     "--autopilot",     "--until",        "results",  "--summary",
                                     "--seed",          "1",              "--store",  storeText.c_str(),
                                     "--data",          MOTOSTREET_SOURCE_DATA_DIR, nullptr};

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        result.error = "fork failed";
        return result;
    }
    if (child == 0) {
        std::FILE* f = std::freopen(out.c_str(), "w", stdout);
        if (!f) _exit(127);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = "the game exited with status " + std::to_string(WEXITSTATUS(status));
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
    state.counters["peak_MB"] = last.peakMegabytes;
}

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
