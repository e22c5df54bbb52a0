#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/window/sdl_window_host.h"
#include "game_binary.h"

// A headless race skips what only shows or sounds (the bike effects, the drawing); everything
// the physics, the crash probe and the race rules read stays. So the same seeded race gives
// the same physics, step for step, headless and in a window. (A run with a screenshot steps
// the window in fixed 1/60 s frames, as a headless run does.)
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HeadlessAndWindow, TheSameSeededRaceGivesTheSameTrace) {
    std::string why;
    if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
    const fs::path dir = fs::temp_directory_path() / ("motostreet-trace-modes-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string race = " --scene Main_Game --level 3 --seed 11 --autopilot --max-sim-seconds 45.1";
    const GameRun headless = runGame("--headless --store " + (dir / "h.db").string() + " --trace " +
                                     (dir / "headless.jsonl").string() + race);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    const GameRun window = runGame("--store " + (dir / "w.db").string() + " --trace " + (dir / "window.jsonl").string() +
                                   " --window-size 320x180 --screenshot " + (dir / "end.png").string() + " --at 45" +
                                   race);
    ASSERT_EQ(window.exitCode, 0) << window.err;
    const std::string a = readAll(dir / "headless.jsonl"), b = readAll(dir / "window.jsonl");
    fs::remove_all(dir);
    EXPECT_GT(a.size(), 100000u);  // 45 s of steps
    EXPECT_TRUE(a == b) << "the traces part at byte " << std::distance(a.begin(), std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first);
}

}  // namespace
