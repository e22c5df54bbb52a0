#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/window/sdl_window_host.h"
#include "game_binary.h"

// The game as a player starts it, without options, in a real window: the splash comes first,
// and a tap leads to the main menu; both pictures show something and they differ.
namespace {

namespace fs = std::filesystem;

TEST(MenuWindow, StartsAtTheSplashAndATapOpensTheMainMenu) {
    std::string why;
    if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
    // Kept in the build folder for people to look at, as the other window tests do.
    fs::create_directories("screenshots");
    const std::string splash = "screenshots/menu_splash.png", menu = "screenshots/menu_main.png";
    fs::remove(splash);
    fs::remove(menu);
    const fs::path dir = fs::temp_directory_path() / ("motostreet-menu-window-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string script = (dir / "tap.jsonl").string();
    std::ofstream(script) << "{\"t\": 3, \"call\": \"Splash_Script.TapToStart\"}\n";

    const GameRun run = runGame("--seed 5 --store " + (dir / "store.db").string() + " --script " + script +
                                    " --window-size 640x360 --screenshot " + splash + " --at 2.5 --screenshot " + menu +
                                    " --at 4.5 --max-sim-seconds 4.6");
    fs::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Picture first = loadPicture(splash), second = loadPicture(menu);
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 360);
    ASSERT_EQ(second.width, 640);
    for (const Picture* p : {&first, &second}) {
        EXPECT_GT(p->distinctColours(), 200u);
        EXPECT_GT(p->lumaSpread(), 10.0);
    }
    EXPECT_GT(second.difference(first), 5.0);
}

}  // namespace
