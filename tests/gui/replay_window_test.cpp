#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/window/sdl_window_host.h"
#include "game_binary.h"

// A recorded race played back in a real window as a player watches it: sped up to 2x, paused,
// sought to the middle; the screen then shows what was asked for, and the picture the race.
namespace {

namespace fs = std::filesystem;

std::string widgetText(const nlohmann::json& ui, const std::string& path) {
    for (const auto& w : ui.at("widgets"))
        if (w.at("path") == path && w.contains("text")) return w.at("text").get<std::string>();
    return "<none>";
}

TEST(ReplayWindow, PlaysAtTwiceTheSpeedPausesAndSeeks) {
    std::string why;
    if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
    const fs::path dir = fs::temp_directory_path() / ("motostreet-replay-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "race.msreplay").string();
    const GameRun raced = runGame("--headless --level 1 --autopilot --seed 3 --store " + (dir / "s.db").string() +
                                  " --record " + file);
    ASSERT_EQ(raced.exitCode, 0) << raced.err;

    // Kept in the build folder for people to look at, as the other window tests do.
    fs::create_directories("screenshots");
    const std::string shot = "screenshots/replay_playback.png";
    fs::remove(shot);
    {
        std::ofstream script(dir / "watch.jsonl");
        script << "{\"t\": 0.5, \"call\": \"ReplayViewer.Faster\"}\n"
                  "{\"t\": 2.5, \"call\": \"ReplayViewer.TogglePause\"}\n"
                  "{\"t\": 3.0, \"call\": \"ReplayViewer.SeekTo(500)\"}\n";
    }
    const std::string ui = (dir / "ui.json").string();
    const GameRun watched = runGame("replay " + file + " --store " + (dir / "w.db").string() +
                                    " --window-size 640x360 --script " + (dir / "watch.jsonl").string() +
                                    " --screenshot " + shot + " --at 4 --max-sim-seconds 4.5 --dump-ui " + ui);
    ASSERT_EQ(watched.exitCode, 0) << watched.err;
    std::ifstream in(ui);
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump.at("scene"), "Replay");
    EXPECT_EQ(widgetText(dump, "ReplayCanvas/ControlBar/Speed"), "2x");
    EXPECT_EQ(widgetText(dump, "ReplayCanvas/ControlBar/PauseBTN/Label"), ">");  // paused
    // Sought to the middle and paused there: the position is half the length.
    const std::string time = widgetText(dump, "ReplayCanvas/ControlBar/Time");
    const auto slash = time.find(" / ");
    ASSERT_NE(slash, std::string::npos) << time;
    const auto seconds = [](const std::string& mmss) {
        return std::stoi(mmss.substr(0, mmss.find(':'))) * 60 + std::stoi(mmss.substr(mmss.find(':') + 1));
    };
    EXPECT_NEAR(seconds(time.substr(0, slash)), seconds(time.substr(slash + 3)) / 2.0, 1.0) << time;

    const Picture picture = loadPicture(shot);
    ASSERT_EQ(picture.width, 640);
    EXPECT_GT(picture.distinctColours(), 50u) << "the playback is drawn";
    fs::remove_all(dir);
}

}  // namespace
