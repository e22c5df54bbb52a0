// Replays: what recording costs a physics step next to the step itself, how large a minute of
// race is on disk, and how long a seek to the middle of a two-minute replay takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bike/bike_control.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/scene_physics.h"
#include "content/visuals/bike_builder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "ai/ai_movement.h"
#include "race/opponent_race.h"
#include "replay/pose_puppets.h"
#include "replay/pose_sampling.h"
#include "replay/replay_codec.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 0;

const content::GameData& gameData() {
    static const auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    if (!loaded.isValid()) {
        std::fprintf(stderr, "replay_bench: %s\n", loaded.error.c_str());
        std::exit(1);
    }
    return *loaded;
}

// A level's race of its three computer riders, past the countdown.
struct Race {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    OpponentRace* race = nullptr;
    std::vector<BikeControl*> bikes;

    Race() {
        world->random().setSeed(1);
        world->scenes().registerScene("Bench_Race", [this](engine::SceneBuild& build) {
            build.world().createNode("Physics")->addComponent<content::ScenePhysics>(build.world());
            race = content::buildRace(build.world(), gameData(), kLevel, 3);
        });
        world->scenes().loadScene("Bench_Race");
        while (race && !race->started()) world->tick(kFrame);
        for (const auto& ai : race->opponents)
            if (ai) bikes.push_back(ai->node().getComponent<BikeControl>());
    }
};

// The race's own cost: one physics step (0.02 s) of the level's riders, in 60 Hz frames.
void BM_RaceStep(benchmark::State& state) {
    Race r;
    int frames = 0;
    for (auto _ : state) {
        r.world->tick(kFrame);
        ++frames;
    }
    // Frames of 1/60 s: 5 of them hold 6 steps of 1/50 s.
    state.counters["steps"] = frames * kFrame / 0.02;
    state.SetItemsProcessed(static_cast<int64_t>(frames * kFrame / 0.02));
}

// What the recorder adds to one step: the intent kept, and every 5th step a pose sample of
// every bike and rider with the HUD. Items: steps.
void BM_RecordStep(benchmark::State& state) {
    Race r;
    replay::ReplayFile file;
    std::vector<replay::RiderRef> riders;
    for (BikeControl* b : r.bikes) riders.push_back(replay::riderRefOf(*b));
    std::uint32_t step = 0;
    for (auto _ : state) {
        file.intents.push_back(r.bikes[0]->intent);
        if (step % 5 == 0) file.poses.push_back(replay::samplePoses(step, riders, {}));
        ++step;
        if (file.intents.size() > 100000) {  // a long race's worth; start again
            state.PauseTiming();
            file = {};
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(step));
}

// A two-minute replay of four riders, from the level's own race.
std::shared_ptr<replay::ReplayFile> twoMinutes() {
    static std::shared_ptr<replay::ReplayFile> file = [] {
        Race r;
        auto f = std::make_shared<replay::ReplayFile>();
        f->header.riders = {"a", "b", "c", "d"};
        std::vector<replay::RiderRef> riders;
        for (BikeControl* b : r.bikes) riders.push_back(replay::riderRefOf(*b));
        riders.push_back(riders.front());
        const int frames = static_cast<int>(120.0f / kFrame);
        std::uint32_t step = 0;
        for (int i = 0; i < frames; ++i) {
            r.world->tick(kFrame);
            // 50 steps a second over 60 frames: a sample every 5 steps is one every 6 frames.
            while (step < static_cast<std::uint32_t>((i + 1) * kFrame / 0.02f)) {
                f->intents.push_back(r.bikes[0]->intent);
                if (step % 5 == 0) f->poses.push_back(replay::samplePoses(step, riders, {}));
                ++step;
            }
        }
        f->result.steps = step;
        return f;
    }();
    return file;
}

void BM_FileSize(benchmark::State& state) {
    const auto file = twoMinutes();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = replay::encodeReplay(*file).size();
    const double minutes = file->result.steps * 0.02 / 60.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["KB_per_minute"] = static_cast<double>(bytes) / 1024.0 / minutes;
}

void BM_Decode(benchmark::State& state) {
    const std::string bytes = replay::encodeReplay(*twoMinutes());
    for (auto _ : state) benchmark::DoNotOptimize(replay::decodeReplay(bytes));
}

// A seek as the playback screen does it: the samples around the middle found and every puppet
// placed there.
void BM_SeekToTheMiddle(benchmark::State& state) {
    const auto file = twoMinutes();
    engine::World world;
    engine::Node* holder = world.createNode("Puppets");
    auto* puppets = holder->addComponent<replay::PosePuppets>();
    puppets->file = file;
    for (std::size_t k = 0; k < 4; ++k) {
        content::BikeBuild b = content::buildBike(world, gameData().bikes.bikes[0], glm::vec3(0.0f), 0.0f, holder);
        replay::PosePuppets::makePuppet(*b.control, false);
        puppets->puppets.push_back({b.control, k});
    }
    world.tick(kFrame);
    const double middle = file->result.steps / 2.0;
    int i = 0;
    for (auto _ : state) puppets->showAt(middle + (++i % 2) * 2.5);
}

}  // namespace

BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekToTheMiddle)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    engine::log::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
