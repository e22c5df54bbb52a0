#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "career/player_db.h"
#include "career/player_skill.h"
#include "content/scenes/game_scenes.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "race/autopilot_handover.h"
#include "race/menu_manager.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"
#include "race/rank_manager.h"
#include "race/starting_effect.h"

// The race scene as the game builds it from the shipped data, in-process and headless: what
// the race controller is handed, and how the screens and the autopilot take part in a race.
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RaceScene : public testing::Test {
protected:
    void start(int level, bool autopilot) {
        load(level, autopilot, MOTOSTREET_SOURCE_DATA_DIR);
        menu_ = world_->findObjectOfType<Menu_Manager>();
        ASSERT_NE(menu_, nullptr);
    }
    // The race scene of `level` from the data in `dataDir`, after its first frame.
    void load(int level, bool autopilot, const std::string& dataDir, const content::TrackLoadPlan& tracks = {}) {
        auto loaded = content::loadGameData(dataDir, tracks);
        ASSERT_TRUE(loaded.isValid()) << loaded.error;
        data_ = std::make_unique<content::GameData>(std::move(*loaded));
        data_->level = level;
        data_->skin = 2;
        data_->autopilot = autopilot;
        data_->headlessRun = true;
        engine::log::setEnabled(false);
        world_ = std::make_unique<engine::World>();
        world_->services().set<platform::KeyValueStore>(&store_);
        world_->services().set<content::GameData>(data_.get());
        world_->services().set<engine::TextCatalog>(&data_->texts);
        ui_ = std::make_unique<engine::UiSystem>(*world_);
        ui_->setDrawingEnabled(false);
        registerGameScenes(*world_);
        world_->scenes().loadScene("Main_Game");
        world_->tick(kFrame);
    }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) world_->tick(kFrame);
    }
    void TearDown() override {
        menu_ = nullptr;
        ui_.reset();
        world_.reset();  // the singletons go with their world
    }

    platform::MemoryStore store_;
    std::unique_ptr<content::GameData> data_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::UiSystem> ui_;
    Menu_Manager* menu_ = nullptr;
};

// A run that began with level 0's race laid out only downtown; harbour, first laid out for
// level 1's race, fails its checks: the game stops with the loader's line instead of racing.
TEST_F(RaceScene, ATrackThatFailsWhenFirstLaidOutStopsTheGameBeforeItsRace) {
    const std::filesystem::path data = std::filesystem::path(testing::TempDir()) / "race-scene-late-track";
    std::filesystem::remove_all(data);
    std::filesystem::copy(MOTOSTREET_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
    auto harbour = nlohmann::ordered_json::parse(std::ifstream(data / "tracks" / "harbour.json"));
    harbour["obstacles"][0]["at"] = 100000;
    std::ofstream(data / "tracks" / "harbour.json") << harbour.dump();

    testing::internal::CaptureStderr();
    load(1, true, data.string(), {.onlyLevel = 0});
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(data);
    EXPECT_TRUE(world_->quitRequested());
    EXPECT_EQ(world_->exitCode(), 1);
    EXPECT_EQ(world_->findObjectOfType<Menu_Manager>(), nullptr);
    EXPECT_NE(err.find("motostreet: "), std::string::npos) << err;
    EXPECT_NE(err.find("harbour.json: track \"harbour\": field \"obstacles[0].at\""), std::string::npos) << err;
}

TEST_F(RaceScene, ControllerGetsTheTableTheBikesAndTheScreens) {
    start(3, false);
    const Menu_Manager& m = *menu_;
    EXPECT_NE(m.getComponent<Rank_Manager>(), nullptr);
    ASSERT_EQ(m.allLevels.size(), data_->race.levels.levels.size());
    for (std::size_t i = 0; i < m.allLevels.size(); ++i) {
        EXPECT_EQ(m.allLevels[i].startPoint, data_->race.levels.levels[i].startPoint);
        // Only the raced level has its track, obstacles and riders in the scene.
        EXPECT_EQ(m.allLevels[i].opponents.size(), i == 3 ? 3u : 0u) << i;
        EXPECT_EQ(static_cast<bool>(m.allLevels[i].obstacles), i == 3) << i;
    }
    EXPECT_TRUE(m.checkPointRace);
    EXPECT_EQ(m.currentLevelIndex, 3);
    EXPECT_EQ(m.skinChoice, 2);
    EXPECT_EQ(m.playerSkins.size(), 5u);
    EXPECT_GE(m.botNames.size(), 3u);

    ASSERT_EQ(m.playerBikes.size(), data_->bikes.bikes.size());
    for (const auto& weak : m.playerBikes) {
        const BikeControl* bike = weak.get();
        ASSERT_NE(bike, nullptr);
        const engine::Node& n = bike->node();
        EXPECT_NE(n.getComponent<playerPosition>(), nullptr) << n.name();
        EXPECT_NE(n.getComponent<Player_Bonuses>(), nullptr) << n.name();
        EXPECT_NE(n.getComponent<Player_Skill>(), nullptr) << n.name();
        const engine::Node* points = n.find("Cam_Points");
        ASSERT_NE(points, nullptr) << n.name();
        EXPECT_GE(points->childCount(), 3u) << n.name();
        EXPECT_FALSE(bike->bikeSetting.cameraSwitchView.empty()) << n.name();
        // Only the chosen bike rides.
        EXPECT_EQ(n.activeSelf(), bike == m.thePlayerBike.get()) << n.name();
    }
    // The chosen bike wears the chosen skin on its body mesh, and the sweep runs over it.
    ASSERT_TRUE(m.playerRenderer);
    EXPECT_EQ(m.playerRenderer->node().name(), "polySurface14");
    EXPECT_EQ(m.playerRenderer->material.baseColor, m.playerSkins[2].baseColor);
    const Starting_Effect* sweep = m.camSE.get();
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->allPoints[0].get(), m.thePlayerBike->node().find("Cam_Points")->child(0));
    // The countdown has begun; the race screen waits for "GO!".
    EXPECT_TRUE(m.countDownText->node().parent()->activeInHierarchy());
    EXPECT_FALSE(m.bikeUI->activeInHierarchy());
    EXPECT_FALSE(m.gameOverScreen->activeInHierarchy());
    EXPECT_FALSE(m.pauseUI->activeInHierarchy());
}

// A checkpoint race's clock counts down, in the same digits as a sprint's clock counting up:
// a new player read "00 : 06 : 61" as the time ridden. Beside it, "剩余时间" says which.
TEST_F(RaceScene, TheClockOfACheckpointRaceSaysItIsTheTimeLeft) {
    for (const int level : {0, 1}) {
        start(level, false);
        runFor(4.0f);  // past "GO!"
        ASSERT_TRUE(menu_->bikeUI->activeInHierarchy()) << level;
        const engine::Node* caption = world_->find("Canvas/BikeUI/ClockPanel/Caption");
        EXPECT_EQ(caption != nullptr, menu_->checkPointRace) << level;
        if (caption) {
            EXPECT_EQ(caption->find("Text")->getComponent<engine::Text>()->text(), "剩余时间");
        }
        TearDown();
    }
}

TEST_F(RaceScene, PauseButtonsAndPedalsWorkThroughTheWidgets) {
    start(0, false);
    runFor(3.2f);  // past "GO!"
    ASSERT_TRUE(menu_->hasBegun);
    ASSERT_TRUE(menu_->bikeUI->activeInHierarchy());

    engine::Node* pause = world_->find("Canvas/BikeUI/PauseBTN");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(engine::UiEvents::click(*pause));
    EXPECT_TRUE(menu_->isPaused);
    EXPECT_TRUE(menu_->pauseUI->activeInHierarchy());
    runFor(0.2f);
    EXPECT_LT(world_->time().timeScale, 0.5f);
    engine::Node* resume = world_->find("Canvas/PauseMenu/ResumeBTN");
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(engine::UiEvents::click(*resume));
    EXPECT_FALSE(menu_->isPaused);
    EXPECT_EQ(world_->time().timeScale, 1.0f);

    // The sound switch of the pause menu writes its label and setting at once.
    EXPECT_TRUE(engine::UiEvents::click(*pause));
    engine::Node* sound = world_->find("Canvas/PauseMenu/SoundBTN");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(engine::UiEvents::click(*sound));
    EXPECT_EQ(menu_->soundStatusText->text(), "OFF");
    EXPECT_EQ(store_.getInt("Last_SND"), 1);
    EXPECT_TRUE(engine::UiEvents::click(*resume));

    // Holding the throttle pedal rides the bike away.
    engine::Node* throttle = world_->find("Canvas/BikeUI/RaceBTN");
    ASSERT_NE(throttle, nullptr);
    EXPECT_TRUE(engine::UiEvents::pointerDown(*throttle));
    runFor(3.0f);
    EXPECT_GT(menu_->thePlayerBike->speed, 20.0f);
    EXPECT_TRUE(engine::UiEvents::pointerUp(*throttle));
}

TEST_F(RaceScene, AutopilotTakesTheBikeAtGoLikeTheComputerRiders) {
    start(1, true);
    BikeControl* bike = menu_->thePlayerBike.get();
    ASSERT_NE(bike, nullptr);
    const auto* handover = bike->getComponent<AutopilotHandover>();
    const auto* driver = bike->getComponent<AI_Movement>();
    ASSERT_NE(handover, nullptr);
    ASSERT_NE(driver, nullptr);
    runFor(2.5f);  // the countdown
    EXPECT_FALSE(handover->driving());
    EXPECT_FALSE(driver->startRacing);
    EXPECT_LT(bike->speed, 1.0f);
    runFor(1.0f);  // "GO!"
    EXPECT_TRUE(handover->driving());
    EXPECT_FALSE(bike->intentSource);  // the driver writes the intent
    EXPECT_FALSE(bike->activeControl);
    runFor(4.0f);
    EXPECT_GT(bike->speed, 30.0f);
    // The driver rides the reference path from the level's start, and the standings count
    // only the three computer riders.
    EXPECT_EQ(driver->startIndex, data_->race.levels.levels[1].startPoint);
    EXPECT_EQ(menu_->getComponent<Rank_Manager>()->noOfOpp, 4);
}

}  // namespace
