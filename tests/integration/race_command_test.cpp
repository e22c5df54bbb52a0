#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

// The race options of the command line: level checks, data folder errors and the summary.
namespace {

namespace fs = std::filesystem;

class RaceCommand : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("motostreet-race-cli-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    GameRun run(const std::string& args) {
        return runGameBinary("--headless --store " + path("store.db") + " " + args, path("stderr.txt"));
    }

private:
    fs::path dir_;
};

TEST_F(RaceCommand, SummaryIsOneJsonObjectWithEveryOpponent) {
    const GameRun r = run("--scene Main_Game --level 0 --seed 3 --summary --max-sim-seconds 6");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = nlohmann::ordered_json::parse(r.out);  // one object and nothing else
    EXPECT_EQ(s.at("level"), 0);
    EXPECT_NEAR(s.at("sim_seconds").get<double>(), 6.0, 0.05);
    EXPECT_GT(s.at("frames").get<long>(), 300);
    ASSERT_EQ(s.at("opponents").size(), 3u);
    for (const auto& o : s.at("opponents")) {
        EXPECT_FALSE(o.at("completed").get<bool>());  // 3 s of racing cannot finish a level
        EXPECT_TRUE(o.at("time").is_null());
        for (const char* key : {"resets", "crawl_resets", "fall_resets"}) EXPECT_TRUE(o.at(key).is_number_integer());
    }
}

TEST_F(RaceCommand, LevelOutsideTheTableIsABadCommandLine) {
    for (const std::string level : {"999", "-1"}) {
        const GameRun r = run("--scene Main_Game --level " + level);
        EXPECT_EQ(r.exitCode, 2) << level << "\n" << r.err;
        EXPECT_NE(r.err.find("--level"), std::string::npos) << r.err;
    }
}

TEST_F(RaceCommand, BrokenDataStopsTheGameWithOneLine) {
    const fs::path data = path("data");
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    { std::ofstream(data / "levels.json") << "{ \"levels\": [ { \"track\": 5 } ] }"; }
    const GameRun broken = run("--scene Main_Game --data " + data.string());
    EXPECT_EQ(broken.exitCode, 1) << broken.err;
    EXPECT_NE(broken.err.find("levels.json"), std::string::npos) << broken.err;
    EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;

    const GameRun missing = run("--scene Main_Game --data " + path("nowhere"));
    EXPECT_EQ(missing.exitCode, 1) << missing.err;
}

}  // namespace
