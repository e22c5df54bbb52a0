/*
 * Builds a small menu and a stepped race scene in code and checks what Level_Manager shows and
 * does with them. A test seeds the memory store, calls start() to load the menu and run one frame,
 * then reads the cards or calls ApplyLevel. The level choice travels to the race through the
 * Player_DB instance, while advert requests end up as names in RecordingHost. The store must be
 * filled before start(), because the cards are expected to be complete once it returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "adverts/advert_bridge_builder.h"
#include "career/level_manager.h"
#include "career/player_db.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "platform/host_bridge.h"
#include "platform/memory_store.h"
#include "race/race_time_text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevels = 4;
// The last step creates Part4, and the race test looks for that name to know the build ran to its
// end; change both together.
constexpr int kRaceBuildSteps = 5;

// Keeps the method names in call order and drops the argument, so tests can compare which calls
// were made but not what was passed with them.
struct RecordingHost : platform::HostBridge {
    std::vector<std::string> methods;
    bool callMethod(std::string_view method, const std::optional<std::string>&) override {
        methods.emplace_back(method);
        return true;
    }
};

// The menu scene with the advert bridge, the choices and a level list of four levels, and a
// race scene that takes a few frames to build.
struct LevelWorld {
    // Members are destroyed in reverse order, so the store and the host outlive the world, which
    // is given a pointer to the store.
    platform::MemoryStore store;
    RecordingHost host;
    engine::World world;
    // Set by buildMenu, so it is null until start() has loaded the menu; the node in the scene
    // owns the component.
    Level_Manager* levels = nullptr;

    LevelWorld() {
        engine::log::setForcedOn(true);
        platform::setCurrentHost(&host);
        world.services().set<platform::KeyValueStore>(&store);
        // The builder captures this, so a LevelWorld must stay where it was constructed.
        world.scenes().registerScene("Main_Menu", [this](engine::SceneBuild& b) { buildMenu(b.world()); });
        world.scenes().registerScene("Main_Game", [](engine::SceneBuild& b) {
            // Each step copies i, because it may run after the loop has ended; step 3 creates
            // Part3.
            for (int i = 0; i < kRaceBuildSteps; ++i)
                b.then([&w = b.world(), i] { w.createNode("Part" + std::to_string(i)); });
        });
    }
    ~LevelWorld() {
        // Runs before the members are destroyed, so the current host pointer never refers to a
        // dead RecordingHost.
        platform::setCurrentHost(nullptr);
        engine::log::setForcedOn(false);
    }

    // Wires by hand the references Level_Manager works with. The fields are filled after
    // addComponent but within one call, so no frame of this world runs on a half-filled list.
    void buildMenu(engine::World& w) {
        w.createNode("Player_DB")->addComponent<Player_DB>();
        adverts::buildAdvertBridge(w);
        engine::Node* screen = w.createNode("LevelSelection");
        levels = screen->addComponent<Level_Manager>();
        levels->bestTimeFormat = raceTimeText;
        levels->allTips = {"tip a", "tip b", "tip c"};
        for (int i = 0; i < kLevels; ++i) {
            engine::Node* card = w.createNode("Level_" + std::to_string(i), screen);
            Level_Manager::level l;
            const std::string n = std::to_string(i);
            // For i = 2 the keys are LV2_UL, LV2_Stars and LV2_BT; the tests seed the store under
            // these exact names.
            l.levelUnlockPF = "LV" + n + "_UL";
            l.levelStarsPF = "LV" + n + "_Stars";
            l.levelBestTime = "LV" + n + "_BT";
            l.lockImage = w.createNode("Lock", card)->addComponent<engine::Image>();
            l.levelNum = w.createNode("Number", card)->addComponent<engine::Text>();
            l.bestTimeText = w.createNode("BestTime", card)->addComponent<engine::Text>();
            // A text that no test expects, so finding "-- : -- : --" later proves the card was
            // written and not left as built.
            l.bestTimeText->setText("scene text");
            for (int s = 0; s < 3; ++s) l.Stars.emplace_back(w.createNode("Star", card)->addComponent<engine::Image>());
            levels->levelDetails.push_back(l);
        }
        engine::Node* loading = w.createNode("LoadingScreen", screen);
        levels->loadingScreen = loading;
        levels->loadingTipTxt = w.createNode("Tip", loading)->addComponent<engine::Text>();
        levels->loadingBar = w.createNode("Bar", loading)->addComponent<engine::Image>();
        levels->blockingIMG = w.createNode("Blocking", screen)->addComponent<engine::Image>();
    }

    // Call after seeding the store. The single tick gives the menu's components their first frame,
    // by whose end the tests expect locks, stars and times.
    void start() {
        world.scenes().loadScene("Main_Menu");
        world.tick(kFrame);
        engine::log::setEnabled(true);
    }
    // The index is not checked: i must be 0 to 3, and start() must have run, since levels is null
    // before.
    const Level_Manager::level& level(int i) const { return levels->levelDetails[static_cast<std::size_t>(i)]; }
    // Counts active star nodes whatever their position, so a result of 2 alone does not tell which
    // two are lit.
    int starsShown(int i) const {
        const auto& stars = level(i).Stars;
        return static_cast<int>(
            std::count_if(stars.begin(), stars.end(), [](const auto& s) { return s->node().activeSelf(); }));
    }
};

TEST(LevelList, ShowsStarsTimesAndLocksFromTheLevelKeys) {
    {
        // The inner block ends this world before the next is built, as both set the same current
        // host and log state.
        LevelWorld fresh;
        fresh.start();
        // Level 0 is open without any unlock key; levels 1 to 3 stay locked until theirs is
        // stored.
        EXPECT_TRUE(fresh.level(0).isUnlocked);
        EXPECT_EQ(fresh.starsShown(0), 0);
        EXPECT_EQ(fresh.level(0).bestTimeText->text(), "-- : -- : --");
        for (int i = 1; i < kLevels; ++i) {
            EXPECT_FALSE(fresh.level(i).isUnlocked) << i;
            EXPECT_TRUE(fresh.level(i).lockImage->node().activeSelf()) << i;
            EXPECT_FALSE(fresh.level(i).levelNum->node().activeSelf()) << i;
        }
    }
    LevelWorld played;
    played.store.setInt("LV0_Stars", 2);
    // Seconds become minutes, seconds and hundredths, so 9.87 reads 00 : 09 : 87 and 600 reads 10
    // : 00 : 00. The float nearest 9.87 lies just below it, so this value also catches hundredths
    // cut down to 86.
    played.store.setFloat("LV0_BT", 9.87f);
    played.store.setInt("LV1_UL", 1);
    played.store.setFloat("LV1_BT", 600.0f);
    played.store.setInt("LV2_UL", 2);  // only exactly 1 opens a level
    // More than the three star images on a card: the expected result is all three lit. This level
    // has no unlock key, so its stars are set regardless of the lock.
    played.store.setInt("LV3_Stars", 7);
    played.store.setFloat("LV3_BT", -1.0f);
    played.start();
    EXPECT_EQ(played.starsShown(0), 2);
    // The count of 2 is not enough here: stars must fill from the first one on.
    EXPECT_TRUE(played.level(0).Stars[0]->node().activeSelf());
    EXPECT_TRUE(played.level(0).Stars[1]->node().activeSelf());
    EXPECT_EQ(played.level(0).bestTimeText->text(), "00 : 09 : 87");
    EXPECT_TRUE(played.level(1).isUnlocked);
    EXPECT_FALSE(played.level(1).lockImage->node().activeSelf());
    EXPECT_TRUE(played.level(1).levelNum->node().activeSelf());
    EXPECT_EQ(played.level(1).bestTimeText->text(), "10 : 00 : 00");
    EXPECT_FALSE(played.level(2).isUnlocked);
    EXPECT_TRUE(played.level(2).lockImage->node().activeSelf());
    EXPECT_EQ(played.starsShown(3), 3);
    EXPECT_EQ(played.level(3).bestTimeText->text(), "-- : -- : --");  // a negative time is none
}

TEST(LevelList, AClosedLevelOnlyAsksForAnAdvert) {
    LevelWorld g;
    g.start();
    // Drops whatever the menu's start sent to the host, leaving just the calls made by ApplyLevel.
    g.host.methods.clear();
    // Neither 2 nor 9, so a refused level that was stored anyway would show.
    Player_DB::_Instance()->levelChoice = 0;
    g.levels->ApplyLevel(2);
    g.levels->ApplyLevel(9);  // not in the list at all
    // One advert request per refused call: level 2 is locked, and 9 lies beyond the four entries
    // and must be turned away without reading the list there.
    EXPECT_EQ(g.host.methods, (std::vector<std::string>{"ADShowChaPing", "ADShowChaPing"}));
    EXPECT_EQ(Player_DB::_Instance()->levelChoice, 0);
    EXPECT_FALSE(g.levels->blockingIMG->node().activeSelf());
    EXPECT_FALSE(g.levels->loadingScreen->activeSelf());
    EXPECT_EQ(g.levels->ao, nullptr);
}

TEST(LevelList, AnOpenLevelLoadsTheRaceBehindTheLoadingScreen) {
    LevelWorld g;
    g.store.setInt("LV1_UL", 1);
    g.start();
    // Both are hidden before the choice, so their being visible below is the work of ApplyLevel.
    EXPECT_FALSE(g.levels->loadingScreen->activeSelf());
    EXPECT_FALSE(g.levels->blockingIMG->node().activeSelf());

    g.levels->ApplyLevel(1);
    EXPECT_EQ(Player_DB::_Instance()->levelChoice, 1);
    EXPECT_TRUE(g.levels->blockingIMG->node().activeSelf());
    EXPECT_TRUE(g.levels->loadingScreen->activeSelf());
    const std::string tip = g.levels->loadingTipTxt->text();
    // Any of the three tips will do, which keeps the test independent of how one is picked.
    EXPECT_TRUE(tip == "tip a" || tip == "tip b" || tip == "tip c") << tip;
    ASSERT_NE(g.levels->ao, nullptr);

    std::vector<float> fills;
    engine::Image* bar = g.levels->loadingBar.get();
    // The bar belongs to the menu, so it is read before each tick and no more once the race is
    // active. The limit of 30 frames turns a stuck load into a failure instead of an endless loop.
    for (int frame = 0; frame < 30 && g.world.activeScene().name() != "Main_Game"; ++frame) {
        fills.push_back(bar->fillAmount);
        g.world.tick(kFrame);
    }
    EXPECT_EQ(g.world.activeScene().name(), "Main_Game");
    // Must stop the test when too few values were gathered, since front() and back() below need a
    // non-empty vector.
    ASSERT_GE(fills.size(), 3u);
    // Equal neighbours count as sorted, so the bar may pause but not fall back; the next check
    // demands that it moved at all.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), fills.front());
    EXPECT_NE(g.world.find("Part4"), nullptr);
    ASSERT_NE(Player_DB::_Instance(), nullptr);  // the choice survives into the race
    EXPECT_EQ(Player_DB::_Instance()->levelChoice, 1);
}

TEST(LevelList, ScriptsCallApplyLevelWithAWholeNumber) {
    LevelWorld g;
    g.start();
    std::string error;
    // The whole text must be a number: "1x" is refused and not read as 1.
    EXPECT_FALSE(g.levels->callOperation("ApplyLevel", std::string("1x"), error));
    EXPECT_EQ(error, "ApplyLevel: \"1x\" is not a whole number");
    EXPECT_FALSE(g.levels->callOperation("ApplyLevel", std::nullopt, error));
    EXPECT_FALSE(g.levels->callOperation("ApplyLevel", std::string("99"), error));
    // rfind with position 0 tests for a prefix, leaving the text after the bracket open. By
    // script, a number outside the list is reported as an error, whereas the direct call with 9
    // above asks for an advert.
    EXPECT_EQ(error.rfind("ApplyLevel: level 99 is not in the list (", 0), 0u) << error;
    EXPECT_FALSE(g.levels->loadingScreen->activeSelf());
    EXPECT_FALSE(g.levels->callOperation("Play", std::nullopt, error));
    EXPECT_EQ(error, "Level_Manager has no operation \"Play\"");
    // Level 0 needs no stored key, so this call gets through on an empty store.
    EXPECT_TRUE(g.levels->callOperation("ApplyLevel", std::string("0"), error)) << error;
    EXPECT_TRUE(g.levels->loadingScreen->activeSelf());
}

}  // namespace
