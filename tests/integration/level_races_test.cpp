#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/game_scenes.h"
#include "run_game.h"

// Every shipped level, raced headless by its three computer riders: they all finish, seldom
// need putting back, and finish close enough to make a race but not in a heap.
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

TEST_P(LevelRace, AllThreeOpponentsFinishCloseButNotTogether) {
    const int level = GetParam();
    const GameRun run = runGameBinary("--headless --scene Main_Game --seed 1 --summary --max-sim-seconds 400 --level " +
                                          std::to_string(level) + " --store " + path("store.db"),
                                      path("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto summary = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.out;
    ASSERT_EQ(summary.at("level"), level);
    const auto& opponents = summary.at("opponents");
    ASSERT_EQ(opponents.size(), 3u) << run.out;

    std::vector<double> times;
    for (const auto& o : opponents) {
        EXPECT_TRUE(o.at("completed").get<bool>()) << o.dump();
        EXPECT_LE(o.at("resets").get<int>(), 3) << o.dump();
        EXPECT_EQ(o.at("resets").get<int>(), o.at("crawl_resets").get<int>() + o.at("fall_resets").get<int>());
        if (o.at("completed").get<bool>()) times.push_back(o.at("time").get<double>());
    }
    ASSERT_EQ(times.size(), 3u) << run.out;
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    EXPECT_GE(*slowest - *fastest, 3.0) << run.out;
    EXPECT_LE(*slowest, *fastest * 1.25) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRace, testing::ValuesIn(shippedLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelRace);

}  // namespace
