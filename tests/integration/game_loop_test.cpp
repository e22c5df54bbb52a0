#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/scenes/game_scenes.h"
#include "race/race_time_text.h"
#include "run_game.h"

// The whole game as a player meets it, through the menu, from a fresh store: the real binary,
// headless, driven by scripts, with the autopilot riding the races. Each run is one start of
// the game; the store, the screens at exit (--dump-ui) and the debug log tell what it did.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A widget as the screen shows it at exit.
struct Widget {
    bool shown = false;
    std::string text;
};

struct LoopRun {
    int exitCode = -1;
    std::string err;  // the debug log
    Json summary;
    Json store;
    std::map<std::string, Widget> ui;  // by node path
    std::string scene;                 // active at exit
};

constexpr const char* kStart = "2026-01-10 12:00:00";  // the local clock of the first start

// Through the splash and the main menu into the garage and on to the level list.
constexpr const char* kToLevelList =
    "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
    "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
    "{\"t\": 4.0, \"call\": \"Garage_Manager.GoNextToCharacterSelection\"}\n"
    "{\"t\": 6.0, \"call\": \"Garage_Manager.GoNextToLevelSelection\"}\n";
// Level 0 from the list, the race to its results, and home again.
constexpr const char* kRaceLevelZero =
    "{\"t\": 8.0, \"call\": \"Level_Manager.ApplyLevel(0)\"}\n"
    "{\"wait_scene\": \"Main_Game\"}\n"
    "{\"wait_node\": \"Canvas/GameOver\"}\n";

class GameLoop : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("motostreet-loop-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // One start of the game on the test's store, at local time `clock`.
    LoopRun play(const std::string& script, const std::string& clock, const std::string& extra = "") {
        const std::string scriptPath = path("script.jsonl");
        std::ofstream(scriptPath) << script;
        const std::string uiPath = path("ui.json");
        fs::remove(uiPath);
        const GameRun run = runGameBinary("--headless --seed 1 --autopilot --verbose --summary --dump-store --store " +
                                              path("store.db") + " --script " + scriptPath + " --dump-ui " + uiPath +
                                              " --clock '" + clock + "' " + extra,
                                          path("stderr.txt"));
        LoopRun out;
        out.exitCode = run.exitCode;
        out.err = run.err;
        std::istringstream lines(run.out);
        std::string summary, store;
        std::getline(lines, summary);
        std::getline(lines, store);
        out.summary = Json::parse(summary, nullptr, false);
        out.store = Json::parse(store, nullptr, false);
        std::ifstream uiFile(uiPath);
        const Json ui = Json::parse(uiFile, nullptr, false);
        if (!ui.is_discarded()) {
            out.scene = ui.value("scene", "");
            for (const Json& w : ui["widgets"]) out.ui[w["path"]] = {w["shown"], w.value("text", "")};
        }
        EXPECT_EQ(out.exitCode, 0) << run.err;
        EXPECT_FALSE(out.store.is_discarded()) << run.out;
        return out;
    }

private:
    fs::path dir_;
};

int intKey(const Json& store, const std::string& key) { return store.value(key, 0); }

// The first "Multiplied engine power : <value>" of the log: the race bike's tuned power.
double tunedEnginePower(const std::string& log) {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("Multiplied engine power : ([0-9.]+)"))) return -1.0;
    return std::stod(m[1]);
}

// A level's button in the level list: what its lock, number, stars and best time show.
void expectLevelButton(const LoopRun& run, int level, bool open, int stars, const std::string& bestTime) {
    const std::string button = "Canvas/LevelSelection/List/Grid/Level_" + std::to_string(level);
    ASSERT_TRUE(run.ui.count(button + "/Lock")) << button << " is not on the level list";
    EXPECT_EQ(run.ui.at(button + "/Lock").shown, !open) << button;
    EXPECT_EQ(run.ui.at(button + "/Number").shown, open) << button;
    EXPECT_EQ(run.ui.at(button + "/BestTime").text, bestTime) << button;
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(run.ui.at(button + "/Star_" + std::to_string(s)).shown, s < stars) << button << " star " << s;
}

// "YYYY-MM-DD HH:MM:SS" `hours` after kStart (whole hours within one month).
std::string hoursAfterStart(int hours) {
    const int total = 12 + hours;
    char text[32];
    std::snprintf(text, sizeof text, "2026-01-%02d %02d:00:00", 10 + total / 24, total % 24);
    return text;
}

TEST_F(GameLoop, FromAFreshStoreThroughTheMenuAndBack) {
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(data.isValid()) << data.error;

    // First start: the gift, a race of level 0 from the level list, home, and the list again.
    const LoopRun first = play(std::string(kToLevelList) + kRaceLevelZero +
                                   "{\"t\": 2, \"call\": \"Home\"}\n"
                                   "{\"wait_scene\": \"Main_Menu\"}\n"
                                   "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
                                   "{\"t\": 4.0, \"call\": \"Garage_Manager.GoNextToLevelSelection\"}\n",
                               kStart);
    ASSERT_FALSE(first.summary.is_discarded());
    const Json& race = first.summary;
    EXPECT_EQ(race["level"], 0) << race.dump();
    EXPECT_TRUE(race["finished"].get<bool>()) << race.dump();
    ASSERT_TRUE(race["won"].get<bool>()) << race.dump();
    EXPECT_EQ(intKey(first.store, "FIR_TIME"), 1);
    EXPECT_EQ(intKey(first.store, "PL_Money"), 200 + race["total"].get<int>()) << first.store.dump();
    EXPECT_EQ(intKey(first.store, "LV0_Stars"), race["stars"].get<int>());
    EXPECT_EQ(intKey(first.store, "LV1_UL"), 1);
    // Back at the menu the level list shows what the race wrote: level 0's stars and best
    // time, level 1 open and not yet raced, level 2 still closed.
    EXPECT_EQ(first.scene, "Main_Menu");
    ASSERT_TRUE(first.ui.count("Canvas/LevelSelection")) << "no level list on the menu's canvas";
    EXPECT_TRUE(first.ui.at("Canvas/LevelSelection").shown);
    expectLevelButton(first, 0, true, race["stars"].get<int>(), raceTimeText(first.store["LV0_BT"].get<float>()));
    expectLevelButton(first, 1, true, 0, "-- : -- : --");
    expectLevelButton(first, 2, false, 0, "-- : -- : --");
    // The first start drew a special offer at the local time of the run.
    EXPECT_EQ(intKey(first.store, "OFFER_AVAIL"), 1);
    EXPECT_EQ(first.store.value("OFFER_START", ""), kStart);
    const int offerHours = intKey(first.store, "OFFER_DUR");
    ASSERT_TRUE(offerHours >= 12 && offerHours <= 72 && offerHours % 12 == 0) << offerHours;
    const double powerBefore = tunedEnginePower(first.err);
    ASSERT_GT(powerBefore, 0.0) << "no tuning line in the log";

    // An hour later: free coins through the reward dialog, the first engine upgrade, the
    // first skin for sale, and on from the rider view ("next" takes the shown skin) to level 0
    // again, on the upgraded bike in the new skin.
    const int moneyBefore = intKey(first.store, "PL_Money");
    const LoopRun second = play(
        "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
        "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.GiveMoney\"}\n"
        "{\"t\": 1.5, \"click\": \"AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes\"}\n"
        "{\"t\": 8.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
        "{\"t\": 11.0, \"call\": \"Garage_Manager.UpgradeEngine\"}\n"
        "{\"wait_node\": \"Canvas/garageOBJ/UpdateUI\"}\n"
        "{\"t\": 0.5, \"click\": \"Canvas/garageOBJ/UpdateUI/YesBTN\"}\n"
        "{\"t\": 3.0, \"call\": \"Garage_Manager.GoNextToCharacterSelection\"}\n"
        "{\"t\": 5.0, \"call\": \"Garage_Manager.DisplayNextBike\"}\n"
        "{\"t\": 6.0, \"call\": \"Garage_Manager.BuyBike\"}\n"
        "{\"wait_node\": \"Canvas/garageOBJ/PurchaseWindow\"}\n"
        "{\"t\": 0.5, \"click\": \"Canvas/garageOBJ/PurchaseWindow/Box/YesBTN\"}\n"
        "{\"t\": 1.5, \"click\": \"Canvas/garageOBJ/GarageUI/GoNextBTN\"}\n"
        "{\"t\": 3.5, \"call\": \"Level_Manager.ApplyLevel(0)\"}\n"
        "{\"wait_scene\": \"Main_Game\"}\n",
        hoursAfterStart(1), "--until results");
    ASSERT_FALSE(second.summary.is_discarded());
    EXPECT_EQ(intKey(second.store, "FIR_TIME"), 1);
    EXPECT_EQ(intKey(second.store, "UG_Scout_EN"), 1);
    EXPECT_EQ(intKey(second.store, "UL_Rider1"), 1);
    EXPECT_EQ(second.summary["skin"], 1) << second.summary.dump();
    const int upgradePrice = data->garage.bikes.at(0).baseUpgradePrice;
    const int skinPrice = data->garage.riderCosts.at(0);
    // No second gift: the balance is the last one, the advert's coins, less what was bought,
    // plus this race's pay.
    EXPECT_EQ(intKey(second.store, "PL_Money"),
              moneyBefore + 20000 - upgradePrice - skinPrice + second.summary["total"].get<int>())
        << second.store.dump();
    const auto& engine = data->upgrades.bikes.at(0).factors.engine;
    EXPECT_NEAR(tunedEnginePower(second.err), powerBefore / engine.at(0) * engine.at(1), 1e-3) << second.err;

    // The offer goes on across restarts with the same start and duration: an hour before its
    // end its countdown reads 00:59:59 and nothing new is drawn; at its end it is over.
    const std::string toMainMenu =
        "{\"wait_scene\": \"Main_Menu\"}\n"
        "{\"t\": 0, \"call\": \"Splash_Script.TapToStart\"}\n";
    const LoopRun lastHour =
        play(toMainMenu + "{\"t\": 0, \"call\": \"Special_Offer_Manager.SetOfferWindowOn(true)\"}\n",
             hoursAfterStart(offerHours - 1), "--frames 5");
    EXPECT_EQ(intKey(lastHour.store, "OFFER_AVAIL"), 1);
    EXPECT_EQ(lastHour.store.value("OFFER_START", ""), kStart);
    EXPECT_EQ(intKey(lastHour.store, "OFFER_DUR"), offerHours);
    ASSERT_TRUE(lastHour.ui.count("Canvas/MainMenu/OfferBTN/TimeLeft"));
    EXPECT_EQ(lastHour.ui.at("Canvas/MainMenu/OfferBTN/TimeLeft").text, "00:59:59");
    EXPECT_TRUE(lastHour.ui.at("Canvas/MainMenu/OfferBTN").shown);
    EXPECT_TRUE(lastHour.ui.at("Canvas/SpecialOffer").shown);
    EXPECT_EQ(lastHour.err.find("Created a new offer"), std::string::npos) << lastHour.err;

    const LoopRun ended = play(toMainMenu, hoursAfterStart(offerHours), "--frames 5");
    EXPECT_EQ(intKey(ended.store, "OFFER_AVAIL"), 0);
    EXPECT_FALSE(ended.ui.at("Canvas/MainMenu/OfferBTN").shown);
    EXPECT_EQ(ended.err.find("Created a new offer"), std::string::npos) << ended.err;
}

// A race left for home ends an --until menu run in the menu, even one started in the race.
TEST_F(GameLoop, UntilMenuEndsOnceTheMenuIsBackAfterARace) {
    const LoopRun run = play("{\"t\": 1, \"call\": \"HomePause\"}\n", kStart, "--level 0 --until menu");
    EXPECT_EQ(run.scene, "Main_Menu");
    ASSERT_FALSE(run.summary.is_discarded());
    EXPECT_EQ(run.summary["level"], 0);  // the race it left
    EXPECT_LT(run.summary["sim_seconds"].get<double>(), 3.0);
}

}  // namespace

// A race on a bike the player does not own is a trial ride: the results offer to buy it, and
// the offer leads back into the garage on that bike with its buy button showing.
TEST_F(GameLoop, TrialRideLeadsBackToTheGarageOnTheTriedBike) {
    const LoopRun run = play(
        "{\"t\": 0.5, \"call\": \"Splash_Script.TapToStart\"}\n"
        "{\"t\": 1.0, \"call\": \"Main_Menu_Manger.Play\"}\n"
        "{\"t\": 3.0, \"call\": \"Garage_Manager.DisplayNextBike\"}\n"
        "{\"t\": 4.0, \"call\": \"Garage_Manager.GoNextToCharacterSelection\"}\n"
        "{\"t\": 6.0, \"call\": \"Garage_Manager.GoNextToCharacterSelection\"}\n" +
            std::string(kRaceLevelZero) +
            "{\"t\": 2, \"call\": \"NextGameResults\"}\n"
            "{\"t\": 3, \"click\": \"Canvas/TrialPrompt/BuyBTN\"}\n"
            "{\"wait_scene\": \"Main_Menu\"}\n"
            "{\"t\": 3, \"call\": \"Garage_Manager.FillValuesForCurrentBike\"}\n",
        kStart);
    ASSERT_FALSE(run.summary.is_discarded());
    EXPECT_EQ(run.summary["bike"], 1) << run.summary.dump();
    EXPECT_TRUE(run.summary["finished"].get<bool>());
    EXPECT_EQ(intKey(run.store, "UL_Harley"), 0) << "a trial ride buys nothing";
    EXPECT_EQ(run.scene, "Main_Menu");
    ASSERT_TRUE(run.ui.count("Canvas/garageOBJ/GarageUI/BikePanel/BikeName"));
    EXPECT_TRUE(run.ui.at("Canvas/garageOBJ/GarageUI/BikePanel/BikeName").shown);
    EXPECT_EQ(run.ui.at("Canvas/garageOBJ/GarageUI/BikePanel/BikeName").text, "Harley");
    EXPECT_TRUE(run.ui.at("Canvas/garageOBJ/GarageUI/BuyBTN").shown);
    EXPECT_TRUE(run.ui.at("Canvas/garageOBJ/GarageUI/LockIMG").shown);
    // The trial has been ridden: the bike now has to be bought, and the garage says so.
    EXPECT_EQ(intKey(run.store, "TR_UL_Harley"), 1);
    ASSERT_TRUE(run.ui.count("Canvas/garageOBJ/GarageUI/OwnershipNote/Text"));
    EXPECT_TRUE(run.ui.at("Canvas/garageOBJ/GarageUI/OwnershipNote/Text").shown);
    EXPECT_EQ(run.ui.at("Canvas/garageOBJ/GarageUI/OwnershipNote/Text").text, "试驾已用：购买后才能比赛");
    EXPECT_FALSE(run.ui.at("Canvas/garageOBJ/GarageUI/RiderPrice").shown);
}
