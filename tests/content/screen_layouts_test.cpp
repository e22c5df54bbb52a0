/*
 * Builds the race, menu, garage and level screens from the shipped layouts and checks them in two
 * ways. First, the widgets that the builders ask for are compared with the specs, and the paths
 * used elsewhere are looked up. Then the computed rectangles of chosen widgets are compared, so
 * that neighbours on the same screen do not cover each other. The garage and level screens are
 * built after the menu, since they hang below its canvas.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "career/garage_manager.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/garage_parts.h"
#include "content/screens/menu_screens.h"
#include "content/screens/race_screen.h"
#include "engine/node.h"
#include "engine/ui/text_catalog.h"
#include "engine/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "shipped_layouts.h"
#include "engine/world.h"

namespace {

// Turns the specs into a sorted set of the same form as the layout's record of asked paths, so the
// two can be compared directly whatever the order of reading.
std::set<std::string, std::less<>> paths(std::span<const content::WidgetSpec> specs) {
    std::set<std::string, std::less<>> out;
    for (const content::WidgetSpec& s : specs) out.emplace(s.path);
    return out;
}

// The loader checks the files against the specs and the builders read the layouts by path:
// the two must name the same widgets, or a designer's entry would be checked but never used.
TEST(ScreenLayouts, EachBuilderAsksForExactlyTheWidgetsItsFileMustList) {
    // Declared before the world, so it is destroyed after it: the world keeps a pointer to the
    // texts inside.
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(data.isValid()) << data.error;
    // The builders must read from these very layouts, because each one records which paths were
    // asked of it. A copy would leave the originals with no record to compare.
    content::ScreenLayouts* layouts = &data->layouts;
    engine::World world;
    world.services().set<engine::TextCatalog>(&data->texts);
    // An empty scene is enough. It gives the world an active scene for the builders to put their
    // nodes in.
    world.scenes().registerScene("Screens", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Screens");

    // The 12 goes with the path Level_11 checked at the end: counted from 0, that is the twelfth.
    const content::RaceScreen race = content::buildRaceScreen(world, 12, layouts->race);
    // Equality works in both directions: it fails for a widget that is listed but never read, and
    // for one that is read but not listed.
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
    // The level screen hangs on the menu canvas, not below the garage node, so its paths are
    // looked up from the canvas.
    content::buildLevelScreen(world, *data, menu.canvas, *garage);
    EXPECT_EQ(layouts->levels.asked(), paths(content::levelScreenWidgets()));
    EXPECT_TRUE(layouts->levels.missing().empty());
    for (const char* path : {"LevelSelection/List/Grid/Level_23/Star_2", "LevelSelection/List/BackBTN",
                             "LevelSelection/LoadingScreen/BarBack/Bar"})
        EXPECT_NE(menu.canvas->find(path), nullptr) << path;
    // The paths the game and the scripts use stay where they were.
    for (const char* path : {"BikeUI/Clock", "BikeUI/ProgressBar/EnemyKnob_2", "GameOver/Page2/Rows/Timing4",
                             "GameOver/Page2/Splits/Split4", "RescueScreen/AcceptBTN/Label", "LevelSelection/Level_11"})
        EXPECT_NE(race.canvas->find(path), nullptr) << path;
}

using Box = std::pair<glm::vec2, glm::vec2>;  // canvas corners: lowest, highest

// Gives the upright box around a widget's corners, so a turned widget is covered too. A missing
// node or rectangle is reported here and the test goes on.
Box boxOf(const engine::UiSystem& ui, const engine::Node* root, const char* path) {
    const engine::Node* n = root->find(path);
    EXPECT_NE(n, nullptr) << path;
    const std::optional<engine::UiRect> r = n ? ui.rectOf(*n) : std::nullopt;
    EXPECT_TRUE(r.has_value()) << path;
    // Starts inside out, so the first corner sets both ends. If there is no rectangle, the box
    // stays that way and overlaps nothing on the canvas, which leaves the failure above as the
    // only report.
    glm::vec2 lo(1e9f), hi(-1e9f);
    if (r)
        for (const glm::vec2 c : r->canvasCorners()) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    return {lo, hi};
}

// Two boxes overlap when they do so on both axes. The comparisons are strict, so widgets that only
// touch are fine: spans 0 to 10 and 10 to 20 do not overlap.
bool overlap(const Box& a, const Box& b) {
    return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y && b.first.y < a.second.y;
}

// The splits table of the second results page sat on the double-reward button: its last line
// ran under the button's caption.
TEST(ScreenLayouts, TheResultsSplitsStayClearOfTheStarsAndTheButtons) {
    engine::World world;
    world.scenes().registerScene("Screens", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Screens");
    engine::UiSystem ui(world);
    // Only the computed rectangles are needed, so nothing has to be drawn.
    ui.setDrawingEnabled(false);
    const content::RaceScreen race = content::buildRaceScreen(world, 1, shippedLayouts().race);
    const engine::Node* page = race.canvas->find("GameOver/Page2");
    // The first two lines and the last stand for the whole table. Each is held against two buttons
    // and two stars, 12 pairs in all.
    for (const char* split : {"Splits/Split0", "Splits/Split1", "Splits/Split4"})
        for (const char* other : {"DoubleBTN", "RetryBTN", "Stars/Star1", "Stars/Star2"})
            EXPECT_FALSE(overlap(boxOf(ui, page, split), boxOf(ui, page, other))) << split << " and " << other;
}

// The bike view's ownership note ("not owned: one free trial ride") ran 60 units into the
// upgrade panel beside it. Widgets the garage shows together must not cover one another.
TEST(ScreenLayouts, TheGarageWidgetsShownTogetherStayClearOfEachOther) {
    engine::World world;
    world.scenes().registerScene("Screens", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Screens");
    engine::UiSystem ui(world);
    ui.setDrawingEnabled(false);
    const content::MenuScreens menu = content::buildMenuScreens(world, shippedLayouts().menu);
    engine::Node* garageOBJ = world.createNode("garageOBJ", menu.canvas);
    auto* garage = world.createNode("Manager")->addComponent<Garage_Manager>();
    content::buildGarageScreens(world, garageOBJ, *garage, shippedLayouts().garage);
    // Paths start at the garage node. The coins sit directly below it, which is why they lack the
    // GarageUI prefix. Add a pair here when a new widget is shown next to one of these.
    const std::pair<const char*, const char*> pairs[] = {
        {"GarageUI/OwnershipNote", "GarageUI/UpgradeStatsHud"}, {"GarageUI/OwnershipNote", "GarageUI/BuyBTN"},
        {"GarageUI/BuyBTN", "GarageUI/UpgradeStatsHud"},        {"GarageUI/OfferPrice", "GarageUI/LockIMG"},
        {"GarageUI/RiderPrice", "Coins"},                       {"GarageUI/RiderPrice", "GarageUI/BikePanel"},
        {"GarageUI/UpgradeStatsHud", "GarageUI/GoNextBTN"},     {"GarageUI/BuyBTN", "GarageUI/BackBTN"},
        {"GarageUI/PrevBTN", "GarageUI/BikePanel"},             {"GarageUI/NextBikeBTN", "GarageUI/UpgradeStatsHud"},
    };
    // The overlap test gives the same answer in either order, so each pair is listed once.
    for (const auto& [a, b] : pairs)
        EXPECT_FALSE(overlap(boxOf(ui, garageOBJ, a), boxOf(ui, garageOBJ, b))) << a << " and " << b;
}

}  // namespace
