#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

// A key bound on the controls screen by one run of the game, then raced with by scripts in
// the next: the store carries the binding across the restart.
namespace {

namespace fs = std::filesystem;

class ControlsCommand : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("motostreet-controls-cli-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    GameRun run(const std::string& args) {
        return runGameBinary("--headless --store " + path("store.db") + " " + args, path("stderr.txt"));
    }
    // Where the player's bike is at the end of a race ridden by a script of held keys.
    nlohmann::ordered_json rideWith(const std::string& name, const std::string& keys) {
        std::ofstream script(path(name + ".jsonl"));
        script << "{\"t\": 3.2, \"key_down\": \"up\"}\n";
        if (!keys.empty()) script << "{\"t\": 4, \"key_down\": \"" << keys << "\"}\n";
        script.close();
        const GameRun r = run("--level 0 --seed 2 --max-sim-seconds 6 --script " + path(name + ".jsonl") +
                              " --trace " + path(name + "-trace.jsonl"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(path(name + "-trace.jsonl"));
        std::string line, last;
        while (std::getline(in, line)) last = line;
        return nlohmann::ordered_json::parse(last).at("bikes")[0];
    }

private:
    fs::path dir_;
};

TEST_F(ControlsCommand, AKeyBoundOnTheControlsScreenSteersTheNextRaceAndTheOldKeyDoesNothing) {
    {
        std::ofstream(path("bind.jsonl")) << "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
                                             "{\"t\": 1.5, \"click\": \"Canvas/MainMenu/SettingsBTN\"}\n"
                                             "{\"t\": 2, \"click\": \"Canvas/Settings/KeysBTN\"}\n"
                                             "{\"t\": 2.5, \"click\": \"Canvas/ControlsScreen/Rows/steer_left/Key0BTN\"}\n"
                                             "{\"t\": 3, \"key_down\": \"j\"}\n"
                                             "{\"t\": 3.1, \"key_up\": \"j\"}\n";
    }
    const GameRun bind = run("--script " + path("bind.jsonl") + " --dump-store");
    ASSERT_EQ(bind.exitCode, 0) << bind.err;
    EXPECT_NE(bind.out.find("\"CTRL_Bind_steer_left\":\"keys=j,a pad=left-x-\""), std::string::npos) << bind.out;

    const auto straight = rideWith("straight", "");
    const auto oldKey = rideWith("old", "left");
    const auto newKey = rideWith("new", "j");
    EXPECT_GT(straight.at("z").get<double>(), 20.0);  // it rode
    // The old key changes nothing at all; the new one steers the bike off its line.
    EXPECT_EQ(oldKey.at("x"), straight.at("x"));
    EXPECT_EQ(oldKey.at("z"), straight.at("z"));
    const double dx = newKey.at("x").get<double>() - straight.at("x").get<double>();
    const double dz = newKey.at("z").get<double>() - straight.at("z").get<double>();
    EXPECT_GT(std::hypot(dx, dz), 1.0) << newKey.dump() << " against " << straight.dump();
}

}  // namespace
