#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/window/sdl_window_host.h"
#include "window_fixture.h"

// The race scene in a real window, started from the command line as a player would: the
// pictures at the countdown and in the race are not blank, and they differ.
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string out;
};

GameRun runGame(const std::string& args, bool withErrors = false) {
    // In a sanitizer build the GL driver and D-Bus keep a few allocations for the life of the
    // process, which the leak check would report; the game's own leaks are the headless
    // runs' and the unit tests' to find.
    const std::string cmd = "LSAN_OPTIONS=detect_leaks=0 " + std::string(MOTOSTREET_BINARY) + " " + args +
                            (withErrors ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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

TEST(RaceWindow, CountdownAndRacePicturesShowTheStreet) {
    std::string why;
    if (!engine::SdlWindowHost::displayAvailable(&why)) GTEST_SKIP() << why;
    // Kept in the build folder for people to look at, as the other window tests do.
    fs::create_directories("screenshots");
    const std::string countdown = "screenshots/race_countdown.png", racing = "screenshots/race_racing.png";
    const fs::path store = fs::temp_directory_path() / ("motostreet-race-window-" + std::to_string(getpid()) + ".db");
    fs::remove(countdown);
    fs::remove(racing);

    const GameRun r = runGame("--scene Main_Game --level 0 --seed 5 --store " + store.string() +
                              " --window-size 640x360 --screenshot " + countdown + " --at 1 --screenshot " + racing +
                              " --at 20 --max-sim-seconds 20.2 --summary");
    fs::remove(store);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto summary = nlohmann::ordered_json::parse(r.out);
    EXPECT_NEAR(summary.at("sim_seconds").get<double>(), 20.2, 0.05);
    EXPECT_EQ(summary.at("opponents").size(), 3u);

    const Picture start = load(countdown), race = load(racing);
    ASSERT_EQ(start.width, 640);
    ASSERT_EQ(start.height, 360);
    ASSERT_EQ(race.width, 640);
    for (const Picture* p : {&start, &race}) {
        EXPECT_GT(p->distinctColours(), 2000u);
        EXPECT_GT(p->lumaSpread(), 20.0);
        // Sky above the street: the top row and the bottom row are far apart in colour.
        EXPECT_GT(glm::length(glm::vec4(p->at(320, 2) - p->at(320, 357))), 60.0f);
    }
    // Twenty seconds later the riders are far down the street.
    EXPECT_GT(race.difference(start), 12.0);
    // The dashboard (bottom right) reads differently at the start and at speed.
    EXPECT_GT(race.difference(start, 520, 240, 640, 360), 6.0);
}

// The window options are checked before anything starts; none of these needs a display.
TEST(RaceWindow, BadWindowOptionsAreABadCommandLine) {
    struct Case {
        std::string args;
        std::string mentions;
    };
    const Case cases[] = {
        {"--headless --screenshot shot.png", "needs a window"},
        {"--screenshot shot.jpg", "not a .png"},
        {"--screenshot /no/such/folder/shot.png", "does not exist"},
        {"--at 3", "no --screenshot"},
        {"--screenshot a.png --screenshot b.png --at 1", "one --at per --screenshot"},
        {"--screenshot a.png b.png", "b.png"},
        {"--window-size 10x10", "64 to 8192"},
        {"--window-size wide", "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        const GameRun r = runGame(c.args, true);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
