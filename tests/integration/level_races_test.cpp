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
// autopilot on the player's bike through the real game.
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

// The player's bike, ridden by the autopilot with the bike's own tuning, reaches the results
// on every level: by finishing, or (checkpoint races) when the clock runs out and the rescue is
// refused.
TEST_P(LevelRace, AutopilotReachesTheResults) {
    const int level = GetParam();
    const GameRun run = runGameBinary(
        "--headless --seed 1 --autopilot --until results --summary --max-sim-seconds 400 "
        "--level " +
            std::to_string(level) + " --store " + path("store.db"),
        path("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto summary = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.out;
    EXPECT_EQ(summary.at("level"), level);
    EXPECT_TRUE(summary.at("finished").get<bool>()) << run.out;
    EXPECT_EQ(summary.at("race_kind"), level % 2 == 1 ? "checkpoint" : "sprint");
    EXPECT_LT(summary.at("sim_seconds").get<double>(), 400.0) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRace, testing::ValuesIn(shippedLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelRace);

}  // namespace
