#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/scenes/game_scenes.h"
#include "content/scenes/scene_physics.h"
#include "engine/log.h"
#include "engine/world.h"
#include "race/opponent_race.h"
#include "run_game.h"

// Every shipped level, raced headless: by its three computer riders alone, and by the
// autopilot on the best bike through the real game.
namespace {

std::vector<int> shippedLevels() {
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    std::vector<int> out;
    if (!data.isValid()) return out;  // the test below reports the load error
    for (std::size_t i = 0; i < data->race.levels.levels.size(); ++i) out.push_back(static_cast<int>(i));
    return out;
}

class LevelRace : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("motostreet-level-" + std::to_string(getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

TEST(ShippedData, Loads) {
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(data.isValid()) << data.error;
    EXPECT_GE(data->race.levels.levels.size(), 10u);
}

// The computer riders alone, built as the race scene builds them and started by the stand-in
// race of the opponents (no player to wait for): they all finish, seldom need putting back,
// and finish close enough to make a race but not in a heap.
TEST_P(LevelRace, AllThreeOpponentsFinishCloseButNotTogether) {
    const int level = GetParam();
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(data.isValid()) << data.error;
    engine::log::setEnabled(false);
    engine::World world;
    world.random().setSeed(1);
    world.services().set<content::GameData>(&*data);
    world.services().set<engine::TextCatalog>(&data->texts);
    OpponentRace* race = nullptr;
    world.scenes().registerScene("Opponents", [&](engine::SceneBuild& build) {
        build.world().createNode("Physics")->addComponent<content::ScenePhysics>(build.world());
        race = content::buildRace(build.world(), *data, level);
    });
    world.scenes().loadScene("Opponents");
    ASSERT_NE(race, nullptr);
    while (!race->allCompleted() && world.time().time() < 400.0) world.tick(1.0f / 60.0f);

    const auto& results = race->results();
    ASSERT_EQ(results.size(), 3u);
    std::vector<double> times;
    for (const OpponentRace::Result& r : results) {
        std::printf("[level %d] %s: %.2f s, %d crawl and %d fall resets\n", level, r.name.c_str(), r.time,
                    r.crawlResets, r.fallResets);
        EXPECT_TRUE(r.completed) << r.name;
        EXPECT_LE(r.resets(), 3) << r.name << ": " << r.crawlResets << " crawl, " << r.fallResets << " fall resets";
        if (r.completed) times.push_back(r.time);
    }
    ASSERT_EQ(times.size(), 3u);
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    EXPECT_GE(*slowest - *fastest, 3.0);
    EXPECT_LE(*slowest, *fastest * 1.25);
}

// The best bike with every upgrade, ridden by the autopilot, wins every level: first place in
// a sprint, the clock beaten in a checkpoint race (the levels are tuned for this with a margin,
// docs/tracks.md "How hard a level is").
TEST_P(LevelRace, BestBikeFullyUpgradedWinsOnTheAutopilot) {
    const int level = GetParam();
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(data.isValid()) << data.error;
    ASSERT_FALSE(data->upgrades.bikes.empty());
    const int best = static_cast<int>(data->upgrades.bikes.size()) - 1;
    const content::BikeUpgrades& upgrades = data->upgrades.bikes.back();
    for (const std::string& key : {upgrades.engineKey, upgrades.brakesKey, upgrades.tyresKey}) {
        const GameRun set = runGameBinary("store --store " + path("store.db") + " set-int " + key + " 3",
                                          path("stderr.txt"));
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    const GameRun run = runGameBinary(
        "--headless --seed 1 --autopilot --until results --summary --max-sim-seconds 400 --level " +
            std::to_string(level) + " --bike " + std::to_string(best) + " --store " + path("store.db"),
        path("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto summary = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.out;
    EXPECT_EQ(summary.at("level"), level);
    EXPECT_TRUE(summary.at("finished").get<bool>()) << run.out;
    EXPECT_EQ(summary.at("race_kind"), level % 2 == 1 ? "checkpoint" : "sprint");
    EXPECT_TRUE(summary.at("won").get<bool>()) << run.out;
    if (level % 2 == 0) {
        EXPECT_EQ(summary.at("rank"), 1) << run.out;
    } else {
        // Every checkpoint counted, also one a jump flies over.
        EXPECT_GT(summary.at("passed_time").get<double>(), 0.0) << run.out;
        EXPECT_EQ(summary.at("checkpoints").get<std::size_t>(),
                  data->race.levels.levels[static_cast<std::size_t>(level)].checkpoints.size())
            << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRace, testing::ValuesIn(shippedLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelRace);

}  // namespace
