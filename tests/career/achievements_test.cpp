/*
 * Checks how achievements are earned, reported and reported again, and how the menu shows the
 * player's name. Earning writes a flag to the key-value store at once and sends a report to the
 * game service. The fake service holds its answers to reports and sign-ins until pump(), so a test
 * can look at the state before and after an answer. The menu component asks for the sign-in when
 * it starts, and uses the stored flags and name to decide what to report and show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "career/achievements.h"
#include "career/check_achievements.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/fake_game_service.h"
#include "platform/memory_store.h"

namespace {

using Report = platform::FakeGameService::Report;

// A world with a store and a fake game service, and the debug log captured.
struct AchievementWorld : ::testing::Test {
    engine::World world;
    platform::MemoryStore store;
    platform::FakeGameService service;
    std::vector<std::string> lines;

    AchievementWorld() {
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<platform::GameService>(&service);
        engine::log::setSink([this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink is global and holds `this`, so leaving it set would let later log lines write into
    // a destroyed fixture.
    ~AchievementWorld() override { engine::log::setSink({}); }

    // The menu component with two name labels; its start runs in the first frame.
    Check_Achievements* startMenu(std::vector<engine::Text*>* labels = nullptr) {
        // Each call builds another menu and leaves earlier ones in the world, so a second call
        // stands for the next time the menu opens.
        engine::Node* menu = world.createNode("Achievements");
        auto* check = menu->addComponent<Check_Achievements>();
        for (const char* name : {"Name", "NameShadow"}) {
            auto* label = world.createNode(name, menu)->addComponent<engine::Text>();
            // A placeholder that tells a label the component never touched from one it has
            // written.
            label->setText("-");
            check->profileName.emplace_back(label);
            if (labels) labels->push_back(label);
        }
        world.tick(1.0f / 60.0f);
        return check;
    }
};

TEST_F(AchievementWorld, EarningSetsTheFlagBeforeReportingAndOnlyOnce) {
    service.setSignedIn(true);
    // True means newly earned; once the flag is set the same call returns false and sends nothing.
    ASSERT_TRUE(earnAchievement(world, achievements::flyHigh));
    EXPECT_EQ(store.getInt("PL_FH"), 1);  // written at once, not when the service answers
    EXPECT_EQ(service.reports(), (std::vector<Report>{{"motostreet.achievement.fly_high", 100.0}}));
    EXPECT_TRUE(lines.empty());  // the success line waits for the answer

    service.pump();
    EXPECT_EQ(lines, std::vector<std::string>{"Completed Achievement FLY HIGH"});

    // Met again, in this run or the next: no second report.
    EXPECT_FALSE(earnAchievement(world, achievements::flyHigh));
    EXPECT_EQ(service.reports().size(), 1u);
}

TEST_F(AchievementWorld, AFailedOrSignedOutReportKeepsTheFlagAndLogsNothing) {
    service.setSignedIn(false);
    EXPECT_TRUE(earnAchievement(world, achievements::kaChing));
    service.setSignedIn(true);
    service.setReportsFail(true);
    EXPECT_TRUE(earnAchievement(world, achievements::bigShot));
    // Both answers arrive here, one for a report made while signed out and one for a report set to
    // fail. Neither may clear its flag or log a success line.
    service.pump();

    EXPECT_EQ(store.getInt("PL_KC"), 1);
    EXPECT_EQ(store.getInt("PL_BS"), 1);
    EXPECT_EQ(service.reports().size(), 2u);  // reported whether signed in or not
    EXPECT_TRUE(lines.empty());
}

TEST_F(AchievementWorld, WithNoGameServiceTheFlagIsStillWritten) {
    // Replaces the service registered by the fixture's constructor, so the lookup finds none.
    world.services().set<platform::GameService>(nullptr);
    EXPECT_TRUE(earnAchievement(world, achievements::getSetGo));
    EXPECT_EQ(store.getInt("PL_GSG"), 1);
    EXPECT_FALSE(earnAchievement(world, achievements::getSetGo));
}

TEST(AchievementTable, TenDistinctFlagsAndIdsSharedWithTheMenuFields) {
    // Never attached to a node: only the default values of its fields are read.
    const Check_Achievements fields;
    // The rows follow the order of achievements::all because the loop compares by index. A new
    // achievement needs a row here and a flag below, both at its place in the table.
    const std::vector<std::pair<std::string, std::string>> menu = {
        {fields.GetSetGo, fields.getSetGoID},       {fields.ExpertRider, fields.expertRiderID},
        {fields.StreetChamp, fields.streetChampID}, {fields.kaChing, fields.kaChingID},
        {fields.BikeKeeper, fields.bikeKeeperID},   {fields.BigShot, fields.bigShotID},
        {fields.RacingChamp, fields.racingChampID}, {fields.MarvellousMales, fields.marvellousID},
        {fields.FlyHigh, fields.flyHighID},         {fields.LikeTheWind, fields.likeWindID},
    };
    const std::vector<std::string> flags = {"PL_GSG", "PL_ER", "PL_SC", "PL_KC", "PL_BK",
                                            "PL_BS",  "PL_RC", "PL_MM", "PL_FH", "PL_LTW"};
    // Has to stop the test on a mismatch, since the loop indexes all three lists by the same
    // count.
    ASSERT_EQ(std::size(achievements::all), flags.size());
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(achievements::all[i].flagKey, flags[i]);
        EXPECT_EQ(menu[i].first, flags[i]);
        EXPECT_EQ(menu[i].second, achievements::all[i].id);
        ids.insert(achievements::all[i].id);
    }
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), flags.size());
}

TEST_F(AchievementWorld, AFreshInstallShowsGuestUntilSignInNamesThePlayer) {
    service.setUserName("mei");
    std::vector<engine::Text*> labels;
    startMenu(&labels);

    EXPECT_EQ(service.signInRequests(), 1);
    for (auto* label : labels) EXPECT_EQ(label->text(), "GUEST");
    EXPECT_TRUE(service.reports().empty());  // not signed in yet when the menu started

    service.pump();
    for (auto* label : labels) EXPECT_EQ(label->text(), "mei");
    EXPECT_EQ(store.getString("PL_PROFILE_NAME"), "mei");
}

TEST_F(AchievementWorld, AKnownNameIsLeftOnTheLabelsUntilTheSignInAnswers) {
    store.setString("PL_PROFILE_NAME", "mei");
    service.setSignInSucceeds(false);
    std::vector<engine::Text*> labels;
    startMenu(&labels);
    // With a name already stored, the start leaves the labels alone instead of writing GUEST.
    for (auto* label : labels) EXPECT_EQ(label->text(), "-");

    // A failed sign-in stores the service's signed-out name, so the next start says GUEST.
    service.pump();
    EXPECT_EQ(store.getString("PL_PROFILE_NAME"), "");
    std::vector<engine::Text*> next;
    startMenu(&next);
    for (auto* label : next) EXPECT_EQ(label->text(), "GUEST");
}

TEST_F(AchievementWorld, TheMenuReReportsOnlyEarnedAchievementsAndOnlyWhileSignedIn) {
    // Earned while signed out: flag set, the report went nowhere.
    earnAchievement(world, achievements::streetChamp);
    // Earned in the reverse of table order, so the expected reports below show that the menu walks
    // the table and not the order of earning.
    earnAchievement(world, achievements::getSetGo);
    // A key that exists but holds 0 must count as not earned.
    store.setInt("PL_LTW", 0);
    service.pump();
    // The baseline, two reports here; what follows is judged only by what is added to it.
    const std::size_t earned = service.reports().size();

    startMenu();  // not signed in at this moment: nothing, even with flags set
    EXPECT_EQ(service.reports().size(), earned);
    service.pump();  // the sign-in answers
    ASSERT_TRUE(service.isSignedIn());

    startMenu();  // the next menu start while signed in
    // Skips the reports made when the achievements were earned and keeps those of this menu start.
    const std::vector<Report> again(service.reports().begin() + static_cast<long>(earned), service.reports().end());
    EXPECT_EQ(again, (std::vector<Report>{{"motostreet.achievement.get_set_go", 100.0},
                                          {"motostreet.achievement.street_champ", 100.0}}));  // table order
    service.pump();
    // Even a successful repeat must not announce the achievement again. rfind from position 0
    // matches only at the start of a line.
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Completed", 0) == 0; }));
}

TEST_F(AchievementWorld, ASignInAnsweredAfterTheMenuIsGoneStillStoresTheName) {
    Check_Achievements* check = startMenu();
    world.destroy(&check->node());
    // Lets the world process the removal before the answer comes, so the answer has to be handled
    // without the component.
    world.tick(1.0f / 60.0f);
    service.pump();
    // The test sets no user name, so this is the fake's default.
    EXPECT_EQ(store.getString("PL_PROFILE_NAME"), "Tester");
}

}  // namespace
