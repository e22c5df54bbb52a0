// Headless races of computer riders: simulated seconds per wall-clock second, for each track
// with its level's three opponents, and for 32 and 128 riders on the longest track.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "content/scenes/scene_physics.h"
#include "engine/log.h"
#include "engine/world.h"
#include "race/opponent_race.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

const content::GameData& gameData() {
    static const auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    if (!loaded.isValid()) {
        std::fprintf(stderr, "ai_race_bench: %s\n", loaded.error.c_str());
        std::exit(1);
    }
    return *loaded;
}

// One race built as the race scene builds it, run past its countdown; then `seconds` of
// racing are timed.
void raceBench(benchmark::State& state, int level, int riders, float seconds) {
    const content::GameData& data = gameData();
    const int frames = static_cast<int>(seconds / kFrame);
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        world->random().setSeed(1);
        // Built as a scene, like "Main_Game", so components wake in the same order.
        OpponentRace* race = nullptr;
        world->scenes().registerScene("Bench_Race", [&](engine::SceneBuild& build) {
            build.world().createNode("Physics")->addComponent<content::ScenePhysics>(build.world());
            race = content::buildRace(build.world(), data, level, riders);
        });
        world->scenes().loadScene("Bench_Race");
        if (!race) {
            state.SkipWithError("the level does not build");
            return;
        }
        while (!race->started()) world->tick(kFrame);
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i) world->tick(kFrame);
        state.PauseTiming();
        simulated += frames * kFrame;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["riders"] = riders;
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
