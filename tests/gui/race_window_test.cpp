#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/scenes/game_scenes.h"
#include "engine/animation/animator_system.h"
#include "engine/node.h"
#include "engine/ui/ui_system.h"
#include "engine/window/sdl_window_host.h"
#include "platform/memory_store.h"
#include "race/menu_manager.h"
#include "race/player_position.h"
#include "game_binary.h"

// The race scene in a real window: started from the command line as a player would, the
// pictures at the countdown and in the race are not blank, and they differ; built in-process,
// the race is ended early so the two results pages can be looked at too.
namespace {

namespace fs = std::filesystem;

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
                              " --at 10 --max-sim-seconds 10.2 --summary");
    fs::remove(store);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = nlohmann::ordered_json::parse(r.out);
    EXPECT_NEAR(summary.at("sim_seconds").get<double>(), 10.2, 0.05);
    EXPECT_EQ(summary.at("opponents").size(), 3u);

    const Picture start = loadPicture(countdown), race = loadPicture(racing);
    ASSERT_EQ(start.width, 640);
    ASSERT_EQ(start.height, 360);
    ASSERT_EQ(race.width, 640);
    for (const Picture* p : {&start, &race}) {
        EXPECT_GT(p->distinctColours(), 2000u);
        EXPECT_GT(p->lumaSpread(), 20.0);
        // Sky above the street: the top row and the bottom row are far apart in colour.
        EXPECT_GT(glm::length(glm::vec4(p->at(320, 2) - p->at(320, 357))), 60.0f);
    }
    // Ten seconds later the riders are far down the street.
    EXPECT_GT(race.difference(start), 12.0);
    // The dashboard (bottom right) reads differently at the start and at speed.
    EXPECT_GT(race.difference(start, 520, 240, 640, 360), 6.0);
}

// The store and the data must outlive the world that finds them: as the base listed before
// WindowTest they are destroyed after it.
struct RaceServices {
    platform::MemoryStore store;
    content::GameData data;
};

// The race scene in-process, in a window, so a test can end the race at once instead of
// riding the whole street under a software renderer.
class RaceInWindow : public RaceServices, public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!host) return;  // skipped or failed: no display
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        ASSERT_TRUE(loaded.isValid()) << loaded.error;
        data = std::move(*loaded);
        data.level = 0;
        data.autopilot = true;
        world.random().setSeed(5);
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<content::GameData>(&data);
        world.services().set<engine::TextCatalog>(&data.texts);
        ui = std::make_unique<engine::UiSystem>(world);
        animators = std::make_unique<engine::AnimatorSystem>(world);
        registerGameScenes(world);
        world.scenes().loadScene("Main_Game");
        frames();
        menu = world.findObjectOfType<Menu_Manager>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        menu = nullptr;
        animators.reset();
        ui.reset();
    }

    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::AnimatorSystem> animators;
    Menu_Manager* menu = nullptr;
};

// Share of pixels whose channels differ by more than a little: colour, not grey.
double colouredShare(const Picture& p, int x0, int y0, int x1, int y1) {
    int coloured = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::ivec4 c = p.at(x, y);
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 24) ++coloured;
        }
    return static_cast<double>(coloured) / ((x1 - x0) * (y1 - y0));
}

// Share of near-white pixels: lit text.
double brightShare(const Picture& p, int x0, int y0, int x1, int y1) {
    int bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::ivec4 c = p.at(x, y);
            if (std::min({c.r, c.g, c.b}) > 190) ++bright;
        }
    return static_cast<double>(bright) / ((x1 - x0) * (y1 - y0));
}

TEST_F(RaceInWindow, CountdownRaceAndBothResultsPages) {
    const Picture countdown = frames(15);  // "3", still bright before it fades
    keep("race_scene_countdown");
    frames(60 * 5);  // past "GO!" and two seconds of racing
    ASSERT_TRUE(menu->hasBegun);
    const Picture racing = frames();
    keep("race_scene_racing");

    ASSERT_TRUE(menu->thePlayerBike);
    playerPosition* progress = menu->thePlayerBike->node().getComponent<playerPosition>();
    ASSERT_NE(progress, nullptr);
    progress->CompleteRace();
    const Picture results = frames(90);
    keep("race_scene_results");
    ASSERT_TRUE(menu->gameOverScreen->activeInHierarchy());

    menu->NextGameResults();
    const Picture page2 = frames(60);  // the pages slide in unscaled time
    keep("race_scene_results_page2");

    for (const Picture* p : {&countdown, &racing, &results, &page2}) {
        EXPECT_GT(p->distinctColours(), 500u);
        EXPECT_GT(p->lumaSpread(), 15.0);
    }
    EXPECT_GT(racing.difference(countdown), 10.0);
    EXPECT_GT(results.difference(racing), 10.0);
    EXPECT_GT(page2.difference(results), 5.0);
    const int w = racing.width, h = racing.height;
    // The countdown number lights its part of the screen; by the race it has gone.
    EXPECT_GT(brightShare(countdown, 165, 60, 315, 135), 0.02);
    EXPECT_LT(brightShare(racing, 165, 60, 315, 135), 0.01);
    // The results turn the street grey: the left quarter holds no widget, only the street.
    EXPECT_GT(colouredShare(racing, 0, 0, w / 4, h), 0.1);
    EXPECT_LT(colouredShare(results, 0, 0, w / 4, h), 0.005);
    EXPECT_LT(colouredShare(page2, 0, 0, w / 4, h), 0.005);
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
        const GameRun r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
    }
}

}  // namespace
