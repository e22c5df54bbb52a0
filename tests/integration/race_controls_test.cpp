#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ai/ai_path.h"
#include "bike/bike_control.h"
#include "content/scenes/game_scenes.h"
#include "content/screens/race_hud.h"
#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "engine/physics/rigid_body.h"
#include "engine/rotation.h"
#include "race/menu_manager.h"
#include "race/player_position.h"
#include "race/race_input.h"
#include "../engine/virtual_pad.h"

// The player's devices in a race built from the shipped data, in-process and headless: keys
// as bound in the store, pause from the keyboard and the pad, a pad pulled out, the manual
// gearbox setting, the on-screen pedals, and the bike put back on the road (after a crash, by
// R and by the pad's Back).
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RaceControls : public testing::Test {
protected:
    void start(bool pointers = false) {
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        ASSERT_TRUE(loaded.isValid()) << loaded.error;
        data_ = std::make_unique<content::GameData>(std::move(*loaded));
        data_->level = 0;
        data_->headlessRun = true;
        engine::log::setEnabled(false);
        world_ = std::make_unique<engine::World>();
        world_->services().set<platform::KeyValueStore>(&store_);
        world_->services().set<content::GameData>(data_.get());
        world_->services().set<engine::TextCatalog>(&data_->texts);
        world_->services().set<engine::Input>(&input_);
        if (pointers) world_->services().set<engine::PointerInput>(&pointers_);
        ui_ = std::make_unique<engine::UiSystem>(*world_);
        ui_->setDrawingEnabled(false);
        registerGameScenes(*world_);
        world_->scenes().loadScene("Main_Game");
        frame();
        menu_ = world_->findObjectOfType<Menu_Manager>();
        ASSERT_NE(menu_, nullptr);
    }
    void frame() {
        world_->tick(kFrame);
        input_.beginFrame();
        pointers_.beginFrame();
    }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) frame();
    }
    void tap(engine::Key key) {
        input_.setKey(key, true);
        frame();
        input_.setKey(key, false);
        frame();
    }
    bool shown(const char* path) const {
        const engine::Node* n = world_->find(path);
        return n && n->activeInHierarchy();
    }
    BikeControl& bike() const { return *menu_->thePlayerBike.get(); }
    const playerPosition& progress() const { return *bike().getComponent<playerPosition>(); }

    // The last reference-path node the bike passed and the way the path runs from it, level.
    struct PathHere {
        glm::vec3 node;
        glm::vec3 along;
    };
    PathHere pathHere() const {
        const playerPosition& pp = progress();
        const int step = pp.reverseRace ? -1 : 1;
        const AI_Path& path = *pp.referencePath;
        const glm::vec3 a = path.nodeAt(pp.currentIndex - step)->position();
        glm::vec3 along = path.nodeAt(pp.currentIndex)->position() - a;
        along.y = 0.0f;
        return {a, glm::normalize(along)};
    }
    // Degrees between the bike's heading and `along`, both level.
    float degreesOff(const glm::vec3& along) const {
        glm::vec3 f = bike().node().forward();
        f.y = 0.0f;
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(f), along), -1.0f, 1.0f)));
    }
    float metresFrom(const glm::vec3& p) const {
        glm::vec3 d = bike().node().position() - p;
        d.y = 0.0f;
        return glm::length(d);
    }
    // Turns the bike `degrees` across the path where it is, moving at `metresPerSecond`.
    void turnAcross(float degrees, float metresPerSecond) {
        const glm::vec3 dir = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * pathHere().along;
        bike().node().setRotation(engine::rotation::lookRotation(dir));
        bike().rigidbody()->setVelocity(dir * metresPerSecond);
        bike().rigidbody()->setAngularVelocity(glm::vec3(0.0f));
    }
    bool runUntil(float seconds, const std::function<bool()>& done) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // A press and release of the "back to the road" input, and frames until a physics step
    // has taken it (a 60 Hz frame does not always run one).
    void askBackToRoad(const std::function<void(bool)>& press) {
        const int answers = bike().backToRoadAnswers();
        press(true);
        frame();
        press(false);
        runUntil(0.1f, [&] { return bike().backToRoadAnswers() != answers; });
    }
    std::string noteShown() const {
        const engine::Node* n = world_->find("Canvas/BikeUI/BackToRoadText");
        return n && n->activeInHierarchy() ? n->getComponent<engine::Text>()->text() : "";
    }
    void TearDown() override {
        menu_ = nullptr;
        ui_.reset();
        world_.reset();
    }

    platform::MemoryStore store_;
    engine::Input input_;
    engine::PointerInput pointers_;
    std::unique_ptr<content::GameData> data_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::UiSystem> ui_;
    Menu_Manager* menu_ = nullptr;
};

TEST_F(RaceControls, AKeyBoundInTheStoreSteersAndTheKeyItReplacedDoesNothing) {
    store_.setString("CTRL_Bind_steer_left", "keys=j pad=left-x-");
    start();
    runFor(3.5f);  // past "GO!"
    input_.setKey(engine::Key::W, true);
    input_.setKey(engine::Key::LeftArrow, true);
    runFor(0.5f);
    EXPECT_EQ(bike().steer, 0.0f);
    input_.setKey(engine::Key::LeftArrow, false);
    input_.setKey(engine::Key::J, true);
    runFor(0.5f);
    EXPECT_LT(bike().steer, -0.9f);
    EXPECT_GT(bike().speed, 5.0f);
}

TEST_F(RaceControls, EscapeAndThePadsStartOpenAndCloseThePauseMenu) {
    start();
    tap(engine::Key::Escape);  // before "GO!" nothing pauses
    EXPECT_FALSE(shown("Canvas/PauseMenu"));
    runFor(3.5f);
    tap(engine::Key::Escape);
    EXPECT_TRUE(shown("Canvas/PauseMenu"));
    EXPECT_TRUE(menu_->isPaused);
    tap(engine::Key::Escape);
    EXPECT_FALSE(shown("Canvas/PauseMenu"));
    EXPECT_FALSE(menu_->isPaused);

    input_.setPadButton(engine::PadButton::Start, true);
    frame();
    input_.setPadButton(engine::PadButton::Start, false);
    frame();
    EXPECT_TRUE(shown("Canvas/PauseMenu"));
    input_.setPadButton(engine::PadButton::Start, true);
    frame();
    EXPECT_FALSE(shown("Canvas/PauseMenu"));
}

TEST_F(RaceControls, APadPluggedInMidRaceDrivesAndPulledOutPausesTheRaceAndSaysSo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        engine::SdlInputBackend backend(input_, pointers_);
        // As a window's frame: the events first, then the world.
        const auto padFrame = [&] {
            backend.beginFrame();
            pumpPadEvents(backend);
            world_->tick(kFrame);
        };
        start();
        runFor(3.5f);
        VirtualPad pad;
        ASSERT_TRUE(pad.plugged()) << SDL_GetError();
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        for (int i = 0; i < 60; ++i) padFrame();
        EXPECT_GT(bike().speed, 5.0f);  // it rides at once
        EXPECT_FALSE(shown("Canvas/PauseMenu"));

        pad.unplug();
        padFrame();
        EXPECT_TRUE(shown("Canvas/PauseMenu"));
        ASSERT_TRUE(shown("Canvas/PauseMenu/Box/PadLost"));
        EXPECT_EQ(world_->find("Canvas/PauseMenu/Box/PadLost")->getComponent<engine::Text>()->text(),
                  "手柄已断开，比赛已暂停");
        EXPECT_EQ(input_.getAxis("Vertical"), 0.0f);  // the pulled trigger lets go
        tap(engine::Key::Escape);
        EXPECT_FALSE(shown("Canvas/PauseMenu"));
        EXPECT_FALSE(shown("Canvas/PauseMenu/Box/PadLost"));
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

TEST_F(RaceControls, TheManualGearboxSettingShiftsByPageUpAndShowsTheGear) {
    start();
    EXPECT_TRUE(bike().bikeSetting.automaticGear);  // the shipped bikes shift themselves
    TearDown();
    store_.setInt("SET_ManualGear", 1);
    start();
    ASSERT_FALSE(bike().bikeSetting.automaticGear);
    runFor(3.5f);
    const int gear = bike().currentGear;
    tap(engine::Key::PageUp);
    runFor(0.2f);
    EXPECT_EQ(bike().currentGear, gear + 1);
    input_.setKey(engine::Key::W, true);
    runFor(1.0f);
    EXPECT_EQ(world_->find("Canvas/BikeUI/Dashboard/Tachometer/Gear")->getComponent<engine::Text>()->text(),
              std::to_string(bike().currentGear));
}

TEST_F(RaceControls, TouchPedalsShowOnceTouchedAndHideWhileKeysDrive) {
    start(true);
    runFor(3.5f);
    const char* pedal = "Canvas/BikeUI/RaceBTN";
    EXPECT_FALSE(shown(pedal));  // a desktop race starts without them
    pointers_.down(engine::PointerInput::kMouse, {100.0f, 600.0f});
    frame();
    pointers_.up(engine::PointerInput::kMouse, {100.0f, 600.0f});
    frame();
    EXPECT_TRUE(shown(pedal));
    EXPECT_TRUE(shown("Canvas/BikeUI/NoTiltControls/LeftBTN"));
    input_.setKey(engine::Key::W, true);
    frame();
    EXPECT_FALSE(shown(pedal));
    EXPECT_FALSE(shown("Canvas/BikeUI/NoTiltControls/LeftBTN"));

    TearDown();
    store_.setInt("SET_TouchPedals", 1);  // chosen in the settings: always there
    start(true);
    runFor(3.5f);
    input_.setKey(engine::Key::W, true);
    frame();
    EXPECT_TRUE(shown(pedal));
}

TEST_F(RaceControls, ACrashRumblesUnlessSwitchedOff) {
    start();
    runFor(3.5f);
    const auto crash = [this] {
        input_.takeRumble();
        // The rider is thrown: the race's watcher sees the bike down in its next update.
        bike().crash = true;
        world_->findObjectOfType<Race_Input>()->update();
    };
    crash();
    EXPECT_TRUE(input_.takeRumble().has_value());
    TearDown();
    store_.setInt("SET_RumbleOff", 1);
    start();
    runFor(3.5f);
    crash();
    EXPECT_FALSE(input_.takeRumble().has_value());
}

// Riding a rough ground (the cobbles' rumble) at speed beats the pads in short pulses, stronger
// the faster; standing still, or on tarmac, nothing.
TEST_F(RaceControls, ARoughGroundBeatsThePadsAtSpeed) {
    start();
    runFor(3.5f);
    Race_Input& watcher = *world_->findObjectOfType<Race_Input>();
    const auto beat = [&](float rumble, float speed) {
        input_.takeRumble();
        bike().groundRumble = rumble;
        bike().speed = speed;
        watcher.update();
        return input_.takeRumble();
    };
    EXPECT_FALSE(beat(0.0f, 150.0f).has_value());
    EXPECT_FALSE(beat(0.6f, 20.0f).has_value());
    const auto fast = beat(0.6f, 150.0f);
    ASSERT_TRUE(fast.has_value());
    EXPECT_NEAR(fast->low, 0.35f * 0.6f, 1e-4f);
    EXPECT_FALSE(beat(0.6f, 150.0f).has_value());  // the next beat waits a quarter second
    std::optional<engine::RumbleRequest> slower;
    for (int i = 0; i < 20 && !slower; ++i) slower = beat(0.6f, 75.0f);
    ASSERT_TRUE(slower.has_value());
    EXPECT_NEAR(slower->low, 0.35f * 0.6f * 0.5f, 1e-4f);  // half way from 30 to 120
}

}  // namespace

namespace {

TEST_F(RaceControls, HudScaleUnitsAndPaletteComeFromTheStore) {
    store_.setString("SET_Hud", "scale=150 mph=1 palette=1");
    start();
    runFor(3.5f);  // the race screen shows from "GO!"
    EXPECT_EQ(world_->find("Canvas/BikeUI/Dashboard/Tachometer")->localScale().x, 1.5f);
    EXPECT_EQ(world_->find("Canvas/BikeUI/Clock")->localScale().x, 1.5f);
    EXPECT_EQ(world_->find("Canvas/BikeUI/Dashboard/Tachometer/Unit")->getComponent<engine::Text>()->text(), "mph");
    const content::HudPalette safe = content::HudPalette::colourBlindSafe();
    EXPECT_EQ(world_->find("Canvas/BikeUI/ProgressBar/PlayerKnob")->getComponent<engine::Image>()->colour, safe.player);
    EXPECT_EQ(world_->find("Canvas/BikeUI/ProgressBar/EnemyKnob_1")->getComponent<engine::Image>()->colour,
              safe.rivals[1]);
    input_.setKey(engine::Key::W, true);
    runFor(2.0f);
    // The figure is the bike's speed in miles per hour (units are 2.7 x m/s).
    const float mph = bike().speed / 2.7f * 2.2369363f;
    const std::string shown =
        world_->find("Canvas/BikeUI/Dashboard/Tachometer/Speed")->getComponent<engine::Text>()->text();
    EXPECT_NEAR(std::stof(shown), mph, 2.0f);
    EXPECT_EQ(world_->find("Canvas/BikeUI/Dashboard/Tachometer/Gear")->getComponent<engine::Text>()->colour,
              safe.forwardGear);
}

// A crash 114 degrees across the road, throttle held all along: the rider gets up on the road
// at the last node passed, facing along the path, and rides on (stood up where it lay, the
// bike faced the barrier and drove into it).
TEST_F(RaceControls, AfterACrashTheBikeIsBackOnTheLastNodePassedFacingAlongThePath) {
    start();
    runFor(3.5f);
    input_.setKey(engine::Key::W, true);
    runFor(3.0f);
    turnAcross(114.0f, 25.0f);
    ASSERT_TRUE(runUntil(3.0f, [&] { return bike().crash; })) << "the bike never reached the barrier";
    // While the rider is down "back to the road" is refused, and the HUD says why.
    askBackToRoad([&](bool down) { input_.setKey(engine::Key::R, down); });
    EXPECT_EQ(bike().lastBackToRoad(), BikeControl::BackToRoadAnswer::RiderDown);
    EXPECT_EQ(noteShown(), "骑手正在起身，稍后自动回到路上");
    ASSERT_TRUE(runUntil(6.0f, [&] { return !bike().crash; }));

    const PathHere here = pathHere();
    EXPECT_LT(degreesOff(here.along), 3.0f);
    EXPECT_LT(metresFrom(here.node), 0.5f);
    const int passed = progress().currentIndex;
    runFor(3.0f);
    EXPECT_FALSE(bike().crash);
    EXPECT_GE(progress().currentIndex - passed, 4) << "the bike did not ride on along the path";
}

// R (and the pad's Back, the same action) puts a bike stuck across the road back on the last
// node passed, facing along the path, once every five seconds; a refusal is told on the HUD.
TEST_F(RaceControls, RAndThePadsBackPutTheBikeBackOnTheRoadOnceEveryFiveSeconds) {
    const auto padBack = [&](bool down) { input_.setPadButton(engine::PadButton::Back, down); };
    start();
    runFor(3.5f);
    input_.setKey(engine::Key::W, true);
    runFor(3.0f);
    turnAcross(90.0f, 0.0f);
    askBackToRoad([&](bool down) { input_.setKey(engine::Key::R, down); });
    ASSERT_EQ(bike().lastBackToRoad(), BikeControl::BackToRoadAnswer::Done);
    const PathHere first = pathHere();
    EXPECT_LT(degreesOff(first.along), 3.0f);
    EXPECT_LT(metresFrom(first.node), 0.5f);
    EXPECT_EQ(noteShown(), "");

    runFor(1.0f);
    const glm::vec3 riding = bike().node().position();
    askBackToRoad(padBack);
    EXPECT_EQ(bike().lastBackToRoad(), BikeControl::BackToRoadAnswer::CoolingDown);
    EXPECT_LT(glm::distance(bike().node().position(), riding), 1.0f);  // it rode on, not put back
    EXPECT_EQ(noteShown(), "4 秒后才能再回到路上");
    runFor(2.5f);
    EXPECT_EQ(noteShown(), "");  // the note goes after two seconds

    runFor(2.0f);  // five seconds after the first
    turnAcross(90.0f, 0.0f);
    askBackToRoad(padBack);
    EXPECT_EQ(bike().lastBackToRoad(), BikeControl::BackToRoadAnswer::Done);
    EXPECT_LT(degreesOff(pathHere().along), 3.0f);
}

// A new rider who rode into the barrier held the throttle against it for 18 s: nothing said
// that R gets him out. Standing still with the throttle held for 3 s, the HUD says so.
TEST_F(RaceControls, ABikeStandingStillWithTheThrottleHeldIsToldHowToGetBackOnTheRoad) {
    const std::string hint = "卡住了？按 R 回到路上";
    start();
    runFor(3.5f);
    runFor(4.0f);  // standing at the start without the throttle is no fault
    EXPECT_EQ(noteShown(), "");
    input_.setKey(engine::Key::W, true);
    turnAcross(90.0f, 0.0f);
    ASSERT_TRUE(runUntil(10.0f, [&] { return std::fabs(bike().speed) < 5.0f && !bike().crash; }));
    float stuckFor = 0.0f;
    ASSERT_TRUE(runUntil(10.0f, [&] {
        stuckFor = std::fabs(bike().speed) < 5.0f ? stuckFor + kFrame : 0.0f;
        return noteShown() == hint;
    })) << "never told, speed " << bike().speed << (bike().crash ? ", down" : "");
    EXPECT_GE(stuckFor, 2.9f);
    EXPECT_LT(stuckFor, 3.2f);
    askBackToRoad([&](bool down) { input_.setKey(engine::Key::R, down); });
    EXPECT_EQ(bike().lastBackToRoad(), BikeControl::BackToRoadAnswer::Done);
    EXPECT_EQ(noteShown(), "");
    runFor(2.0f);
    EXPECT_EQ(noteShown(), "") << "riding on along the road";
}

}  // namespace

namespace {

// Every colour that tells the outcome follows the palette: the headings, the words "you won" /
// "you lost" and the player's row of the standings (which the race writes at the finish).
TEST_F(RaceControls, TheResultsColoursFollowThePalette) {
    struct Case {
        const char* setting;
        content::HudPalette palette;
    } cases[] = {{"palette=0", content::HudPalette::standard()}, {"palette=1", content::HudPalette::colourBlindSafe()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        store_.setString("SET_Hud", c.setting);
        start();
        runFor(3.5f);
        bike().node().getComponent<playerPosition>()->CompleteRace();
        runFor(1.0f);
        ASSERT_TRUE(shown("Canvas/GameOver"));
        // The second page is still hidden, where World::find does not look.
        const engine::Node* canvas = world_->find("Canvas");
        const auto text = [canvas](const std::string& path) { return canvas->find(path)->getComponent<engine::Text>(); };
        const auto colourOf = [&text](const std::string& path) { return text(path)->colour; };
        const bool won = menu_->hasWon;
        EXPECT_EQ(colourOf("GameOver/Page2/VictoryText"), won ? c.palette.won : c.palette.lost);
        EXPECT_EQ(colourOf("GameOver/Page1/WonHeading"), c.palette.wonHeading);
        EXPECT_EQ(colourOf("GameOver/Page2/LostHeading"), c.palette.loss);
        // The player's row is the one worded "<place>. 你" (the shipped Chinese).
        int playerRows = 0;
        for (int row = 1; row <= 4; ++row) {
            const std::string at = "GameOver/Page2/Rows/Rank" + std::to_string(row);
            const engine::Text* t = text(at);
            if (t->text().find("你") == std::string::npos) continue;
            ++playerRows;
            EXPECT_EQ(t->colour, c.palette.playerRow) << at;
            EXPECT_EQ(colourOf("GameOver/Page2/Rows/Timing" + std::to_string(row)), c.palette.playerRow);
        }
        EXPECT_EQ(playerRows, 1);
        TearDown();
    }
}

}  // namespace
