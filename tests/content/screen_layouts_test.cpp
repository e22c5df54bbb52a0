#include <gtest/gtest.h>

#include <set>
#include <string>

#include "career/garage_manager.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/garage_parts.h"
#include "content/screens/menu_screens.h"
#include "content/screens/race_screen.h"
#include "engine/node.h"
#include "engine/scene_manager.h"
#include "engine/world.h"

namespace {

std::set<std::string, std::less<>> paths(std::span<const content::WidgetSpec> specs) {
    std::set<std::string, std::less<>> out;
    for (const content::WidgetSpec& s : specs) out.emplace(s.path);
    return out;
}

// The loader checks the files against the specs and the builders read the layouts by path:
// the two must name the same widgets, or a designer's entry would be checked but never used.
TEST(ScreenLayouts, EachBuilderAsksForExactlyTheWidgetsItsFileMustList) {
    auto layouts = content::loadScreenLayouts(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(layouts.isValid()) << layouts.error;
    engine::World world;
    world.scenes().registerScene("Screens", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Screens");

    const content::RaceScreen race = content::buildRaceScreen(world, 12, layouts->race);
    EXPECT_EQ(layouts->race.asked(), paths(content::raceScreenWidgets()));
    EXPECT_TRUE(layouts->race.missing().empty());
    const content::MenuScreens menu = content::buildMenuScreens(world, layouts->menu);
    EXPECT_EQ(layouts->menu.asked(), paths(content::menuScreenWidgets()));
    EXPECT_TRUE(layouts->menu.missing().empty());
    for (const char* path : {"MainMenu/PlayBTN/Label", "Settings/MusicBTN/Text (1)", "Settings/Panel/SoundBTNLabel",
                             "SpecialOffer/BikeAndCoins/Coins", "Permissions/Status"})
        EXPECT_NE(menu.canvas->find(path), nullptr) << path;
    // The garage needs its manager to wire the buttons to.
    engine::Node* garageOBJ = world.createNode("garageOBJ", menu.canvas);
    auto* garage = world.createNode("Manager")->addComponent<Garage_Manager>();
    content::buildGarageScreens(world, garageOBJ, *garage, layouts->garage);
    EXPECT_EQ(layouts->garage.asked(), paths(content::garageScreenWidgets()));
    EXPECT_TRUE(layouts->garage.missing().empty());
    for (const char* path : {"GarageUI/UpgradeStatsHud/Tyres/BarBack/Bar", "GarageUI/RiderPrice/LockIMG",
                             "PurchaseWindow/Box/NoBTN/Label", "Coins/CoinsText"})
        EXPECT_NE(garageOBJ->find(path), nullptr) << path;
    // The paths the game and the scripts use stay where they were.
    for (const char* path : {"BikeUI/Clock", "BikeUI/ProgressBar/EnemyKnob_2", "GameOver/Page2/Rows/Timing4",
                             "GameOver/Page2/Splits/Split4", "RescueScreen/AcceptBTN/Label", "LevelSelection/Level_11"})
        EXPECT_NE(race.canvas->find(path), nullptr) << path;
}

}  // namespace
