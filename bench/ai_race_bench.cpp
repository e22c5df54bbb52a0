// Headless races of computer riders: simulated seconds per wall-clock second, for each track
// with its level's three opponents, and for 32 and 128 riders on the longest track; and the
// grid series: the CPU cost of a race scene with no rider per 60 Hz frame and the cost per
// rider per simulated second for 1 to 32 riders, all from one run so the ratios hold on a busy
// machine. The world is set up as a headless race's is (the animators, no pose drawn).
//
//   ai_race_bench --benchmark_filter=grid
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/game_scenes.h"
#include "content/scenes/scene_physics.h"
#include "engine/animation/animator_system.h"
#include "engine/log.h"
#include "engine/world.h"
#include "race/opponent_race.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

content::GameData& gameData() {
    static auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    if (!loaded.isValid()) {
        std::fprintf(stderr, "ai_race_bench: %s\n", loaded.error.c_str());
        std::exit(1);
    }
    loaded->headlessRun = true;
    return *loaded;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A world as a headless race has it, with one race built as the race scene builds it, run
// past its countdown.
struct BenchRace {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::AnimatorSystem> animators;
    OpponentRace* race = nullptr;

    BenchRace(content::GameData& data, int level, int riders) {
        world->random().setSeed(1);
        world->services().set<content::GameData>(&data);
        animators = std::make_unique<engine::AnimatorSystem>(*world);
        // Built as a scene, like "Main_Game", so components wake in the same order.
        world->scenes().registerScene("Bench_Race", [&](engine::SceneBuild& build) {
            build.world().createNode("Physics")->addComponent<content::ScenePhysics>(build.world());
            race = content::buildRace(build.world(), data, level, riders);
        });
        world->scenes().loadScene("Bench_Race");
        if (race)
            while (!race->started()) world->tick(kFrame);
    }
    ~BenchRace() {
        animators.reset();
        world.reset();
    }
};

// `seconds` of racing are timed.
void raceBench(benchmark::State& state, int level, int riders, float seconds) {
    content::GameData& data = gameData();
    const int frames = static_cast<int>(seconds / kFrame);
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchRace>(data, level, riders);
        if (!bench->race) {
            state.SkipWithError("the level does not build");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i) bench->world->tick(kFrame);
        state.PauseTiming();
        simulated += frames * kFrame;
        bench.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["riders"] = riders;
}

// The grid series on one level: a race scene with no rider, then 1 to 32 riders, each raced for
// `seconds` after its countdown, in CPU time of this process. Reports the scene's own cost per
// 60 Hz frame, each grid's cost per rider per simulated second above the empty scene, and the
// simulated seconds per CPU second of the largest grid.
void gridBench(benchmark::State& state, int level, float seconds) {
    content::GameData& data = gameData();
    const int frames = static_cast<int>(seconds / kFrame);
    const std::vector<int> grids = {0, 1, 2, 4, 8, 16, 32};
    for (auto _ : state) {
        std::vector<double> cpu;
        for (int riders : grids) {
            BenchRace bench(data, level, riders);
            if (!bench.race) {
                state.SkipWithError("the level does not build");
                return;
            }
            const double before = cpuSeconds();
            for (int i = 0; i < frames; ++i) bench.world->tick(kFrame);
            cpu.push_back(cpuSeconds() - before);
        }
        const double simulated = frames * kFrame;
        state.counters["empty_us_per_frame"] = 1e6 * cpu[0] / frames;
        double lowest = 1e9, highest = 0.0;
        for (std::size_t i = 1; i < grids.size(); ++i) {
            const double perRider = 1e3 * (cpu[i] - cpu[0]) / grids[i] / simulated;
            state.counters["rider_ms_per_sim_s_" + std::to_string(grids[i])] = perRider;
            lowest = std::min(lowest, perRider);
            highest = std::max(highest, perRider);
        }
        state.counters["rider_cost_spread"] = highest / lowest;  // target: at most 1.3
        state.counters["sim_per_cpu_32"] = simulated / cpu.back();
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEnabled(false);  // the riders' reset lines would swamp the report
    const content::GameData& data = gameData();
    // The first level of each track, and the longest track.
    std::map<std::string, int> firstLevelOf;
    for (std::size_t i = 0; i < data.race.levels.levels.size(); ++i)
        firstLevelOf.emplace(data.race.levels.levels[i].track, static_cast<int>(i));
    std::string longest;
    float longestLength = -1.0f;
    for (const auto& [track, level] : firstLevelOf) {
        const float length = data.race.track(track)->length();
        if (length > longestLength) {
            longestLength = length;
            longest = track;
        }
        benchmark::RegisterBenchmark(("race/" + track + "/level" + std::to_string(level) + "/riders3").c_str(),
                                     [level](benchmark::State& s) { raceBench(s, level, 3, 60.0f); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    if (!longest.empty()) {
        const int level = firstLevelOf[longest];
        for (int riders : {32, 128})
            benchmark::RegisterBenchmark(
                ("race/" + longest + "/level" + std::to_string(level) + "/riders" + std::to_string(riders)).c_str(),
                [level, riders](benchmark::State& s) { raceBench(s, level, riders, 20.0f); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
    }
    benchmark::RegisterBenchmark("grid/level0", [](benchmark::State& s) { gridBench(s, 0, 30.0f); })
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
