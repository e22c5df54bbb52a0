#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/window/sdl_window_host.h"
#include "window_fixture.h"

// The game as a player starts it, without options, in a real window: the splash comes first,
// and a tap leads to the main menu; both pictures show something and they differ.
namespace {

namespace fs = std::filesystem;

int runGame(const std::string& args, std::string& out) {
    // The GL driver keeps a few allocations for the life of the process, which a sanitizer
    // build's leak check would report; the game's own leaks are the headless runs' to find.
    const std::string cmd = "LSAN_OPTIONS=detect_leaks=0 " + std::string(MOTOSTREET_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Picture load(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!pixels) return p;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(pixels);
    return p;
}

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

    std::string out;
    const int exitCode = runGame("--seed 5 --store " + (dir / "store.db").string() + " --script " + script +
                                     " --window-size 640x360 --screenshot " + splash + " --at 2.5 --screenshot " +
                                     menu + " --at 4.5 --max-sim-seconds 4.6",
                                 out);
    fs::remove_all(dir);
    ASSERT_EQ(exitCode, 0) << out;

    const Picture first = load(splash), second = load(menu);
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
