/*
 * Builds the garage and the level list from the shipped data in a test world and drives them with
 * clicks and fixed frames. MenuWithGarage prepares services, canvas and manager node, then
 * buildGarage adds the garage to them; open() brings it on screen, click() presses a button by its
 * path and frames() lets the animations run. Results are read from the components, from the
 * key-value store that purchases write to, and from Player_DB, which carries the chosen bike,
 * rider and level. The views follow one another, so the order of clicks and the frames between
 * them are part of each scenario.
 */
#include <gtest/gtest.h>

#include <string>

#include "career/garage_manager.h"
#include "career/info_prompter.h"
#include "career/level_manager.h"
#include "career/player_db.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/garage_scene.h"
#include "content/visuals/rider_figure.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_system.h"
#include "engine/constant_rotation.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "platform/fake_game_service.h"
#include "platform/memory_store.h"

namespace {

// Frame counts below are times at this step: 30 frames are 0.5 s, 90 are 1.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// The menu's canvas and manager node with the garage built from the shipped data.
struct MenuWithGarage {
    // Members are destroyed in reverse order, so the store, service and input outlive the world,
    // which was given only their addresses. The two systems come after the world because they are
    // constructed with it.
    platform::MemoryStore store;
    platform::FakeGameService service;
    engine::Input input;
    engine::World world;
    engine::UiSystem ui{world};
    engine::AnimatorSystem animators{world};
    content::GameData data;
    engine::Node* canvas = nullptr;
    engine::Node* mainMenu = nullptr;  // the menu's own panel
    engine::Node* manager = nullptr;
    content::GarageSet set;
    Garage_Manager* garage = nullptr;
    Level_Manager* levels = nullptr;

    MenuWithGarage() {
        auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        EXPECT_TRUE(loaded.isValid()) << loaded.error;
        if (loaded.isValid()) data = std::move(*loaded);
        // Services go in before the first node is created, so a component can find them from the
        // moment it is added.
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<platform::GameService>(&service);
        world.services().set<engine::Input>(&input);
        // A race scene to load behind the loading screen; it takes a while, so the menu is still
        // there to look at while it loads.
        world.scenes().registerScene("Main_Game", [](engine::SceneBuild& b) {
            // The step captures the world rather than the builder, so it does not depend on b
            // still existing when it runs.
            for (int i = 0; i < 20; ++i) b.then([&w = b.world()] { w.createNode("RacePart"); });
        });
        ui.setScreenSize({1280, 720});
        world.createNode("Player_DB")->addComponent<Player_DB>();
        world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
        canvas = world.createNode("Canvas");
        canvas->addComponent<engine::Canvas>();
        // buildGarage is not handed this panel, yet the garage's opening slides it aside, so it
        // has to be on the canvas before the build.
        mainMenu = world.createNode("MainMenu", canvas);
        manager = world.createNode("MenuManager");
        set = content::buildGarage(world, data, canvas, manager);
        garage = manager->getComponent<Garage_Manager>();
        levels = world.findObjectOfType<Level_Manager>(true);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.tick(kFrame);
            input.beginFrame();
        }
    }
    // Shown the way the main menu opens it.
    void open() {
        // One frame runs with the garage still hidden, then the object is activated before its
        // animation is played. The 40 frames (about 0.67 s) cover the whole entrance: the Back
        // test reads the menu panel at its final position right after open().
        frames(1);
        set.garageOBJ->setActive(true);
        set.garageAnime->play("Menu_Garage_Opening");
        frames(40);
    }
    void click(const std::string& path) {
        engine::Node* n = world.find(path);
        ASSERT_NE(n, nullptr) << path;
        // The click is given the node itself, not a screen position; buttonUnder() is the check
        // that starts from a point and so notices what lies on top.
        EXPECT_TRUE(engine::UiEvents::click(*n)) << path;
    }
    // The button a real tap on the middle of `node` would reach.
    engine::Button* buttonUnder(const engine::Node& node) const {
        // Corners 0 and 2 are opposite each other, so half their sum is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const auto corners = ui.windowCorners(node);
        if (!corners) return nullptr;
        return ui.buttonAt(0.5f * ((*corners)[0] + (*corners)[2]));
    }
};

TEST(GarageScene, EveryFieldAndListIsWiredFromTheData) {
    MenuWithGarage m;
    ASSERT_NE(m.garage, nullptr);
    ASSERT_NE(m.levels, nullptr);
    ASSERT_NE(m.set.garageOBJ, nullptr);
    EXPECT_FALSE(m.set.garageOBJ->activeSelf());
    EXPECT_EQ(m.set.garageAnime, m.garage->garageAnime.get());
    EXPECT_EQ(m.set.levelSelectionInterface, m.garage->levelSelectionInterface.get());
    EXPECT_EQ(m.garage->garageOBJ.get(), m.set.garageOBJ);
    for (const char* state : {"Menu_Garage_Opening", "Menu_Garage_Closing"})
        EXPECT_GE(m.set.garageAnime->controller()->stateIndex(state), 0) << state;
    for (const char* state : {"Levels_Entry", "Levels_Exit"})
        EXPECT_GE(m.garage->levelAnime->controller()->stateIndex(state), 0) << state;

    const Garage_Manager& g = *m.garage;
    const auto& t = g.bikeTexts;
    // A failure prints only the position in this list, counted from 0: "field 11" is theCam. Add
    // new widgets at the end to keep the numbers stable.
    const bool widgets[] = {bool(t.bikeNameHeading),
                            bool(t.bikeCostText),
                            bool(t.bikeEngineBar),
                            bool(t.bikeEngineText),
                            bool(t.bikeBrakesBar),
                            bool(t.bikeBrakesText),
                            bool(t.bikeTyresBar),
                            bool(t.bikeTyresText),
                            bool(g.riderPriceText),
                            bool(g.riderRen),
                            bool(g.rig),
                            bool(g.theCam),
                            bool(g.garageUI),
                            bool(g.updateUI),
                            bool(g.upadteUIText),
                            bool(g.lockIMG),
                            bool(g.buyBTN),
                            bool(g.purchaseWindow),
                            bool(g.purchaseText),
                            bool(g.upgradeStatsHud),
                            bool(g.levelAnime),
                            bool(g.characterSelectionCamPos),
                            bool(g.coinsText)};
    for (std::size_t i = 0; i < std::size(widgets); ++i) EXPECT_TRUE(widgets[i]) << "field " << i;
    EXPECT_TRUE(g.theCam->node().isChildOf(m.set.garageOBJ));
    EXPECT_EQ(g.theCam->depth, content::kGarageCameraDepth);

    ASSERT_EQ(g.allBikes.size(), m.data.bikes.bikes.size());
    // Bikes are matched with the data by position, so allBikes must keep the order of the bike
    // list.
    for (std::size_t i = 0; i < g.allBikes.size(); ++i) {
        const auto* stats = g.allBikes[i]->getComponent<Garage_Bike_Stats>();
        ASSERT_NE(stats, nullptr) << i;
        EXPECT_EQ(stats->Prices_Upgrades.bikeLockPF, m.data.bikes.bikes[i].lockKey);
        EXPECT_EQ(stats->Prices_Upgrades.engineUGPF, m.data.upgrades.bikes[i].engineKey);
        EXPECT_TRUE(stats->engineView && stats->tyreView && stats->handlingView) << i;
        EXPECT_NE(g.allBikes[i]->getComponent<engine::ConstantRotation>(), nullptr) << i;
        EXPECT_NE(g.allBikes[i]->findDeep("Body"), nullptr) << "the race bike's look";
    }
    EXPECT_EQ(g.allRiders.size(), static_cast<std::size_t>(content::kRiderSkinCount));
    EXPECT_EQ(g.riderCosts, m.data.garage.riderCosts);
    EXPECT_EQ(g.riderUnlockPPs, m.data.garage.riderUnlockPPs);

    const Level_Manager& l = *m.levels;
    ASSERT_EQ(l.levelDetails.size(), m.data.race.levels.levels.size());
    for (std::size_t i = 0; i < l.levelDetails.size(); ++i) {
        const auto& d = l.levelDetails[i];
        // Level keys count from 0, so the first level stores its stars under "LV0_Stars". A
        // different pattern would no longer find progress saved under these keys.
        EXPECT_EQ(d.levelStarsPF, "LV" + std::to_string(i) + "_Stars");
        EXPECT_EQ(d.levelUnlockPF, "LV" + std::to_string(i) + "_UL");
        EXPECT_EQ(d.levelBestTime, "LV" + std::to_string(i) + "_BT");
        EXPECT_TRUE(d.lockImage && d.levelNum && d.bestTimeText) << i;
        EXPECT_EQ(d.Stars.size(), 3u);
    }
    EXPECT_TRUE(l.loadingScreen && l.loadingTipTxt && l.loadingBar && l.blockingIMG);
    EXPECT_EQ(l.allTips, m.data.garage.loadingTips);
    EXPECT_TRUE(static_cast<bool>(l.bestTimeFormat));
}

TEST(GarageScene, TheButtonsBuyUpgradeChooseAndBlockAfterALevelIsTapped) {
    MenuWithGarage m;
    // Set before the first frame runs, so the coin text already shows this amount once the garage
    // is open.
    m.store.setInt("PL_Money", 20000);
    m.open();
    const std::string ui = "Canvas/garageOBJ/GarageUI/";
    EXPECT_EQ(m.garage->coinsText->text(), "20000");

    m.click(ui + "NextBikeBTN");
    EXPECT_EQ(m.garage->currentBikeIndex, 1);
    // Buying takes two clicks: this one asks, and the Yes button of the purchase window writes the
    // unlock key.
    m.click(ui + "BuyBTN");
    m.click("Canvas/garageOBJ/PurchaseWindow/Box/YesBTN");
    EXPECT_EQ(m.store.getInt("UL_Harley"), 1);

    m.click(ui + "UpgradeStatsHud/Engine/UpgradeBTN");
    EXPECT_EQ(m.garage->currentPos, Garage_Manager::kEngineView);
    // currentPos changes at once with the click, but the upgrade question is looked for only after
    // 1.5 s, when the move to the engine view has had time to end.
    m.frames(90);
    EXPECT_TRUE(m.garage->updateUI->activeSelf());
    m.click("Canvas/garageOBJ/UpdateUI/YesBTN");
    EXPECT_EQ(m.store.getInt("UG_Harley_EN"), 1);
    m.frames(90);

    m.click(ui + "GoNextBTN");
    // After GoNextBTN the garage is in the rider view, where the same next and buy buttons act on
    // riders instead of bikes.
    m.click(ui + "NextBikeBTN");
    m.frames(1);
    m.click(ui + "BuyBTN");
    m.click("Canvas/garageOBJ/PurchaseWindow/Box/YesBTN");
    // Key 0 belongs to skin 1, as the material check below shows: the rider the garage starts with
    // has no entry in this list.
    EXPECT_EQ(m.store.getInt(m.data.garage.riderUnlockPPs[0]), 1);
    EXPECT_EQ(m.garage->riderRen->material.baseColor, content::riderSkinMaterial(1).baseColor);

    m.click(ui + "GoNextBTN");
    EXPECT_FALSE(m.set.garageOBJ->activeSelf());
    EXPECT_TRUE(m.set.levelSelectionInterface->activeSelf());
    EXPECT_EQ(Player_DB::_Instance()->bikeChoice, 1);
    EXPECT_EQ(Player_DB::_Instance()->skinChoice, 1);
    m.frames(30);

    const std::string grid = "Canvas/LevelSelection/List/Grid/";
    engine::Node* closed = m.world.find(grid + "Level_1");
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(m.world.find(grid + "Level_1/Lock")->activeSelf());
    // The lock picture lies on the level's button but must not catch the tap; the button found has
    // to be the level's own.
    EXPECT_EQ(m.buttonUnder(*closed), closed->getComponent<engine::Button>());
    m.click(grid + "Level_0");
    EXPECT_TRUE(m.levels->loadingScreen->activeSelf());
    EXPECT_FALSE(m.levels->loadingTipTxt->text().empty());
    m.frames(1);
    EXPECT_EQ(m.buttonUnder(*closed), nullptr);  // the blocker takes every further tap
    EXPECT_EQ(Player_DB::_Instance()->levelChoice, 0);
}

TEST(GarageScene, BackClosesTheGarageAndTheLevelListComesBackToIt) {
    MenuWithGarage m;
    m.open();
    EXPECT_FLOAT_EQ(m.mainMenu->localPosition().x, -1280.0f);  // slid aside by the entrance
    // The first click goes from the bike view to the rider view, the second from there to the
    // level list.
    m.click("Canvas/garageOBJ/GarageUI/GoNextBTN");
    m.click("Canvas/garageOBJ/GarageUI/GoNextBTN");
    m.frames(30);
    m.click("Canvas/LevelSelection/List/BackBTN");
    // The garage is back at once, while the level list is checked only after its exit has had 0.5
    // s to play.
    EXPECT_TRUE(m.set.garageOBJ->activeSelf());
    m.frames(30);
    EXPECT_FALSE(m.set.levelSelectionInterface->activeSelf());

    m.click("Canvas/garageOBJ/GarageUI/BackBTN");  // rider view -> bike view
    // The view index switches with the click itself; the 60 frames that follow give the move time
    // to end before Back is pressed again.
    EXPECT_EQ(m.garage->currentPos, Garage_Manager::kOverview);
    m.frames(60);
    m.click("Canvas/garageOBJ/GarageUI/BackBTN");  // bike view -> closing
    EXPECT_TRUE(m.set.garageOBJ->activeSelf());
    m.frames(40);
    EXPECT_FALSE(m.set.garageOBJ->activeSelf());  // the closing took it off the screen
    EXPECT_FLOAT_EQ(m.mainMenu->localPosition().x, 0.0f);
}

}  // namespace
