// Peak resident memory of the game binary as a player meets it: the first frame of the menu
// (without and with the first start's graphics self-benchmark, which draws a race scene
// before the menu) and a 4-rider race (level 0, the player's bike on the autopilot, 900
// frames), in a 1280x720 window when a display is there, and the same race headless. The figure is the child's
// ru_maxrss from wait4: everything the process touched, the GL driver and the libraries' code
// pages included, which is what a small machine has to hold. Each run gets a fresh store.
// LP_NUM_THREADS is set to 4 (a small laptop's rasteriser threads) unless the caller set it.
//
//   xvfb-run -s "-screen 0 1280x720x24" peak_memory_bench --benchmark_repetitions=3
//       --benchmark_report_aggregates_only=true (one line in the shell)

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;

const ScratchDir scratch("motostreet-peak-memory");

const fs::path& benchDir() { return scratch.path(); }

bool windowed(const benchmark::State& state) { return state.range(0) == 1; }

void measure(benchmark::State& state, std::vector<std::string> args) {
    if (windowed(state) && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run for the window cases)");
        return;
    }
    setenv("LP_NUM_THREADS", "4", 0);
    const fs::path dir = benchDir();
    const fs::path store = dir / "store.db";
    args.insert(args.begin(), {MOTOSTREET_BINARY, "--seed", "1", "--store", store.string(), "--data",
                               MOTOSTREET_SOURCE_DATA_DIR});
    if (windowed(state))
        args.insert(args.end(), {"--window-size", "1280x720"});
    else
        args.insert(args.end(), {"--headless"});
    double peak = 0.0;
    for (auto _ : state) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store.string() + suffix);
        fs::remove(dir / "store.achievements.jsonl");
        const ChildRun run = runChild(args, "/dev/null", (dir / "stderr.txt").string());
        if (!run.exitedCleanly) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        peak = run.peakMegabytes;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["peak_MB"] = peak;
}

void BM_MenuFirstFramePeak(benchmark::State& state) {
    measure(state, {"--frames", "1", "--self-benchmark", "never"});
}

void BM_FirstStartPeak(benchmark::State& state) { measure(state, {"--frames", "1", "--self-benchmark", "always"}); }

void BM_RacePeak(benchmark::State& state) {
    measure(state, {"--level", "0", "--autopilot", "--frames", "900"});
}

BENCHMARK(BM_MenuFirstFramePeak)->ArgName("window")->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstStartPeak)->ArgName("window")->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RacePeak)->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
