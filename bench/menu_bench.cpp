// The menu as the player meets it, through the real game binary: wall time from the start of
// the program to the menu's first frame, the time "Main_Game" takes to load in the background
// behind the loading screen, and the peak memory of a run that stays in the menu. Headless
// always; in a window as well when a display is there (run under xvfb-run for a software one).
// Each run gets a fresh store, so every one starts from the first start of the game.
//
//   menu_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    bool ok = false;
    std::string log;  // the run's standard error, debug log included
    double peakMegabytes = 0.0;
    double wallSeconds = 0.0;
    std::string error;
};

const ScratchDir scratch("motostreet-menu-bench");

const fs::path& benchDir() { return scratch.path(); }

// Runs the game with --verbose and a fresh store; the child's peak resident size comes from wait4.
RunResult runGame(std::vector<std::string> args) {
    RunResult result;
    const fs::path dir = benchDir();
    const fs::path store = dir / "store.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store.string() + suffix);
    fs::remove(dir / "store.achievements.jsonl");
    const fs::path err = dir / "stderr.txt";
    args.insert(args.begin(), {MOTOSTREET_BINARY, "--verbose", "--seed", "1", "--store", store.string(), "--data",
                               MOTOSTREET_SOURCE_DATA_DIR});
    const ChildRun run = runChild(std::move(args), "/dev/null", err.string());
    result.wallSeconds = run.wallSeconds;
    result.peakMegabytes = run.peakMegabytes;
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    result.log = text.str();
    if (!run.exitedCleanly) {
        result.error = run.error;
        return result;
    }
    result.ok = true;
    return result;
}

// The seconds of a "Timing: " line of the log that starts with `prefix`; negative when absent.
double timing(const std::string& log, const std::string& prefix) {
    const std::string marker = "Timing: " + prefix;
    const std::size_t at = log.find(marker);
    if (at == std::string::npos) return -1.0;
    return std::strtod(log.c_str() + at + marker.size(), nullptr);
}

// Through the splash and the main menu into the garage's level list, then level 0.
std::string levelZeroScript() {
    const fs::path path = benchDir() / "to-level-0.jsonl";
    std::ofstream out(path);
    out << "{\"wait_scene\": \"Main_Menu\"}\n"
           "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
           "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
           "{\"t\": 4.0, \"call\": \"Garage_Manager.GoNextToLevelSelection\"}\n"
           "{\"t\": 5.0, \"call\": \"Level_Manager.ApplyLevel(0)\"}\n"
           "{\"wait_scene\": \"Main_Game\"}\n";
    return path.string();
}

bool windowed(const benchmark::State& state) { return state.range(0) == 1; }

// A window needs a display; without one the windowed cases are skipped, not failed.
bool modeAvailable(benchmark::State& state, std::vector<std::string>& args) {
    if (!windowed(state)) {
        args.insert(args.begin(), "--headless");
        return true;
    }
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run for the window cases)");
        return false;
    }
    return true;
}

void BM_MenuFirstFrame(benchmark::State& state) {
    std::vector<std::string> args = {"--frames", "1"};
    if (!modeAvailable(state, args)) return;
    for (auto _ : state) {
        const RunResult run = runGame(args);
        const double seconds = timing(run.log, "first frame of Main_Menu ");
        if (!run.ok || seconds < 0.0) {
            state.SkipWithError(run.ok ? "no first-frame timing in the log" : run.error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MainGameBackgroundLoad(benchmark::State& state) {
    // Headless, the run ends 1 s after the script; a window's runs to its game-time limit,
    // which leaves the load (asked for at 5 s) ample time.
    std::vector<std::string> args = {"--script", levelZeroScript(), "--max-sim-seconds", windowed(state) ? "9" : "60"};
    if (!modeAvailable(state, args)) return;
    for (auto _ : state) {
        const RunResult run = runGame(args);
        const double seconds = timing(run.log, "Main_Game loaded in the background in ");
        if (!run.ok || seconds < 0.0) {
            state.SkipWithError(run.ok ? "Main_Game was not loaded in the background" : run.error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
        // Frames the loading screen ran while the scene was built: one means the whole build
        // fell into a single frame.
        const std::size_t at = run.log.find("frames: ", run.log.find("Main_Game loaded in the background"));
        if (at != std::string::npos) state.counters["frames"] = std::strtod(run.log.c_str() + at + 8, nullptr);
    }
}

// Ten seconds of game time in the menu: through the splash into the main menu and the garage.
void BM_MenuPeakMemory(benchmark::State& state) {
    const fs::path script = benchDir() / "menu-garage.jsonl";
    {
        std::ofstream out(script);
        out << "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
               "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
               "{\"t\": 9.0, \"call\": \"Garage_Manager.GoNextToCharacterSelection\"}\n";
    }
    std::vector<std::string> args = {"--script", script.string(), "--max-sim-seconds", "10"};
    if (!modeAvailable(state, args)) return;
    double peak = 0.0;
    for (auto _ : state) {
        const RunResult run = runGame(args);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        peak = run.peakMegabytes;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["peak_MB"] = peak;
}

void registerMode(benchmark::internal::Benchmark* b) {
    b->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime();
}

BENCHMARK(BM_MenuFirstFrame)->Apply(registerMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainGameBackgroundLoad)->Apply(registerMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuPeakMemory)->Apply(registerMode)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
