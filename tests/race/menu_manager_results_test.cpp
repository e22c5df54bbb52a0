/*
 * Checks what Menu_Manager makes of a finished race: the standings table, stars, rewards, stored
 * records, achievements and the ways on to the next race. FinishedRace runs a scene past "GO!",
 * then finish() writes the clock, place and bonus times straight into the race components and
 * calls ShowGameOverScreen(), so no real ride is needed. The outcome is read from the UI texts,
 * the scene's key store and a fake game service. Stored values, names and options are set before
 * the results appear, because that one call both reads the old values and writes the new ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "career/achievements.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "platform/fake_game_service.h"
#include "race/race_time_text.h"
#include "race_controller_fixture.h"

namespace {

// The colour that marks the player's own row in the standings.
const glm::vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};

// A race started and run past "GO!", ready for its end to be staged by hand.
struct FinishedRace {
    RaceScene scene;
    platform::FakeGameService service;

    explicit FinishedRace(RaceSceneOptions options = {}) : scene(options) {
        // Registered before begin(), so achievement reports land in this fake, where the tests can
        // read them back.
        scene.world.services().set<platform::GameService>(&service);
        // A balance other than zero shows that rewards are added to it and don't replace it.
        scene.store.setInt("PL_Money", 1000);
    }
    Menu_Manager& mm() { return *scene.mm; }
    // Kept apart from the constructor so that a test can still change the store, the rider names
    // or the manager between the two.
    void start() {
        scene.begin();
        scene.runScaled(3.1);
    }
    // The player crossed the end (`reachedEnd`) with `clock` on the clock in place `rank`.
    // Seconds from "GO!" at the end; as the clock reads unless a test says otherwise (a
    // checkpoint race's clock counts down).
    std::optional<float> raceSeconds;
    // No frame runs between these writes and ShowGameOverScreen(), so the race's own updates can't
    // overwrite the staged values. The default air and top-speed times of zero give no riding
    // bonus.
    void finish(float clock, int rank, float airTime = 0.0f, float topSpeedTime = 0.0f, bool reachedEnd = true) {
        scene.chosenBike().node().getComponent<playerPosition>()->finishReached = reachedEnd;
        scene.rank->passedTime = clock;
        // In a sprint both figures are the same, so the clock serves for both. A checkpoint test
        // that looks at the best time sets raceSeconds first: 12 s left on the clock may mean 80 s
        // ridden.
        scene.rank->raceSeconds = raceSeconds.value_or(clock);
        scene.rank->lastPlayerRank = rank;
        scene.chosenBonuses().totalAirTime = airTime;
        scene.chosenBonuses().totalmsTime = topSpeedTime;
        mm().ShowGameOverScreen();
    }
    std::vector<std::string> reported() const {
        std::vector<std::string> ids;
        for (const auto& r : service.reports()) ids.push_back(r.id);
        return ids;
    }
    // Takes an index from 0 to 2 and tells a won star by its picture, since the check is whether
    // the image shows starComplete.
    bool hasStar(int s) {
        const engine::Weak<engine::Image> stars[3] = {mm().star1, mm().star2, mm().star3};
        return stars[s]->picture == mm().starComplete;
    }
};

TEST(SprintResults, RowsRewardsAndStarsByPlace) {
    struct Case {
        int rank;
        const char* extension;
        int reward;
        int starsShown;
        // A sprint keeps the better star count: second place earns 2, which raises a stored 1 to 2
        // but leaves a stored 3 alone. A lost race leaves the stored count as it was.
        int storedBefore, storedAfter;
        bool won;
    };
    // Level 0 pays 300 / 200 / 100.
    const Case cases[] = {
        {1, "st", 300, 3, 3, 3, true},  {2, "nd", 200, 2, 1, 2, true},  {2, "nd", 200, 2, 3, 3, true},
        {3, "rd", 100, 1, 0, 1, true},  {3, "rd", 100, 1, 2, 2, true},  {4, "th", 0, 0, 1, 1, false},
    };
    const float t = 95.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + ", stored " + std::to_string(c.storedBefore));
        FinishedRace race;
        // Written before the race ends, so the results have an earlier count to compare with.
        race.scene.store.setInt("LV0_Stars", c.storedBefore);
        race.start();
        race.finish(t, c.rank);
        Menu_Manager& mm = race.mm();

        // Rows are numbered from 1 and the arrays from 0, so the player in place 3 is found at
        // index 2.
        const engine::Weak<engine::Text> names[4] = {mm.rank1Txt, mm.rank2Txt, mm.rank3Txt, mm.rank4Txt};
        const engine::Weak<engine::Text> times[4] = {mm.timing1Txt, mm.timing2Txt, mm.timing3Txt, mm.timing4Txt};
        EXPECT_EQ(names[c.rank - 1]->text(), std::to_string(c.rank) + ". 你");
        EXPECT_EQ(names[c.rank - 1]->colour, kYellow);
        EXPECT_EQ(times[c.rank - 1]->text(), raceTimeText(t));
        EXPECT_EQ(times[c.rank - 1]->colour, kYellow);

        // A set drops repeats, so a size of 3 proves that the three rivals have different names.
        std::set<std::string> riders;
        for (int row = 1; row <= 4; ++row) {
            if (row == c.rank) continue;
            const std::string prefix = std::to_string(row) + ". ";
            const std::string& shown = names[row - 1]->text();
            // rfind with position 0 can match only at the start of the text, so this is a prefix
            // test: row 2 must begin with "2. ".
            ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
            riders.insert(shown.substr(prefix.size()));
        }
        EXPECT_EQ(riders.size(), 3u);
        for (const std::string& r : riders) EXPECT_TRUE(std::count(mm.botNames.begin(), mm.botNames.end(), r)) << r;

        EXPECT_EQ(mm.positionText->text(), std::to_string(c.rank));
        EXPECT_EQ(mm.racePositionScr1Text->text(), std::to_string(c.rank));
        EXPECT_EQ(mm.positionExtensionText->text(), c.extension);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(race.hasStar(s), s < c.starsShown) << "star " << s + 1;
        EXPECT_EQ(race.scene.store.getInt("LV0_Stars"), c.storedAfter);
        EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1000 + c.reward);
        EXPECT_EQ(mm.hasWon, c.won);
        // Places 1 to 3 count as a win and unlock the following level; place 4 unlocks nothing.
        EXPECT_EQ(race.scene.store.getInt("LV1_UL"), c.won ? 1 : 0);
        EXPECT_TRUE(mm.raceScreen1->activeSelf());
        EXPECT_FALSE(mm.cpScreen1->activeSelf());
        EXPECT_TRUE(mm.screen2Circle->node().activeSelf());

        EXPECT_EQ(mm.victoryText->text(), c.won ? "你赢了!" : "你输了!");
        EXPECT_EQ(mm.victoryText->colour, c.won ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(mm.wonHeading->activeSelf(), c.won);
        EXPECT_EQ(mm.screen1WonHeading->activeSelf(), c.won);
        EXPECT_EQ(mm.lostHeading->activeSelf(), !c.won);
        EXPECT_EQ(mm.screen1LostHeading->activeSelf(), !c.won);
        EXPECT_EQ(mm.RetryBTN->node().activeSelf(), !c.won);
        EXPECT_EQ(mm.next2BTN->interactable, c.won);
        EXPECT_EQ(mm.nextButtonSecond->interactable, c.won);
        EXPECT_EQ(mm.rewardAdsDoubleBTN->node().activeSelf(), c.won);
        // The results log this line once each time they are shown, so a count of 1 also rules out
        // a second pass.
        EXPECT_EQ(race.scene.count("游戏胜利/游戏失败"), 1);
    }
}

TEST(SprintResults, ShortRacesAndFewNamesStillFillTheTable) {
    FinishedRace race;
    // One name for three rivals: the table must still fill its rows with different names, and the
    // log notes that the list ran out.
    race.mm().botNames = {"Solo"};
    race.start();
    race.finish(12.0f, 4);  // the riders ahead would have finished before the start
    Menu_Manager& mm = race.mm();

    const engine::Weak<engine::Text> names[3] = {mm.rank1Txt, mm.rank2Txt, mm.rank3Txt};
    std::set<std::string> riders;
    // Skips the three characters of the row prefix, such as "1. ", to leave the bare name.
    for (const auto& n : names) riders.insert(n->text().substr(3));
    EXPECT_EQ(riders.size(), 3u);
    EXPECT_TRUE(riders.count("Solo"));
    EXPECT_TRUE(race.scene.logged("botNames ran out"));
    EXPECT_EQ(mm.timing1Txt->text(), "--");  // a rider that never left the start has no time
}

// The table shows our rivals' real times: a rider who finished its own time, a rider still
// on its way the time its pace gives for the whole stretch, marked as an estimate.
TEST(SprintResults, RivalsShowTheirRealAndEstimatedTimes) {
    FinishedRace race;
    race.start();
    // The rivals of level 0, the level this race runs on. They are steered by hand below to give
    // one finished rider, one still riding and one who got nowhere.
    std::vector<AI_Movement*>& riders = race.scene.opponents[0];
    race.scene.runScaled(60.0);
    riders[0]->completedRace = true;  // through the end of level 0 (path 2 .. 30)
    // The finish time is noted by the per-frame update, so the flag set above needs one frame
    // before finishTimes can be read.
    race.scene.frame();
    const float finishedAt = race.scene.rank->finishTimes[0];
    EXPECT_NEAR(finishedAt, 60.1f, 0.1f);  // the clock started at "GO!", 0.1 s before
    // The stretch runs from path index 2 to 30, 28 steps in all. Index 16 is 14 steps in, so the
    // pace gives 100 / (14 / 28) = 200 s.
    riders[1]->currentIndex = 16;  // half of the stretch in 100 s: 200 s for all of it
    race.finish(100.0f, 2);

    Menu_Manager& mm = race.mm();
    EXPECT_EQ(mm.timing1Txt->text(), raceTimeText(finishedAt));
    EXPECT_EQ(mm.timing2Txt->text(), raceTimeText(100.0f));
    EXPECT_EQ(mm.timing3Txt->text(), "预计 " + raceTimeText(200.0f));
    // The third rider has made no headway, so there is no pace to estimate from and the row shows
    // dashes.
    EXPECT_EQ(mm.timing4Txt->text(), "--");
    EXPECT_EQ(mm.rank2Txt->text(), "2. 你");
}

// A grid of one rider leaves the rows below the field empty; a grid of many puts the leaders in
// the first three rows and the player in the last at his own place, with its own suffix.
TEST(SprintResults, TheTableFitsEveryGrid) {
    struct Case {
        // The number of riders leaves out the player, so a grid of 12 makes a field of 13, which
        // is what noOfOpp holds.
        int riders, rank;
        std::vector<std::string> rows;  // shown names: "you", "rider" or "" (empty row)
        // The suffix follows the player's real place, not the row: 22 and 32 take "nd" although
        // the player sits in row 4, while 4 and 9 take "th".
        const char* extension;
        bool won;
    };
    const Case cases[] = {
        {1, 1, {"you", "rider", "", ""}, "st", true},
        {1, 2, {"rider", "you", "", ""}, "nd", true},
        {12, 4, {"rider", "rider", "rider", "you"}, "th", false},
        {12, 9, {"rider", "rider", "rider", "you"}, "th", false},
        {31, 22, {"rider", "rider", "rider", "you"}, "nd", false},
        {31, 32, {"rider", "rider", "rider", "you"}, "nd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.riders) + " riders, place " + std::to_string(c.rank));
        RaceSceneOptions options;
        options.riders = c.riders;
        FinishedRace race(options);
        race.start();
        race.finish(80.0f, c.rank);
        Menu_Manager& mm = race.mm();
        EXPECT_EQ(race.scene.rank->noOfOpp, c.riders + 1);
        const engine::Weak<engine::Text> names[4] = {mm.rank1Txt, mm.rank2Txt, mm.rank3Txt, mm.rank4Txt};
        const engine::Weak<engine::Text> times[4] = {mm.timing1Txt, mm.timing2Txt, mm.timing3Txt, mm.timing4Txt};
        for (int row = 1; row <= 4; ++row) {
            const std::string& shown = names[row - 1]->text();
            const std::string& want = c.rows[static_cast<std::size_t>(row - 1)];
            if (want == "you") {
                // The number is the real place even when it differs from the row, so place 22
                // reads "22. 你" in the fourth row.
                EXPECT_EQ(shown, std::to_string(c.rank) + ". 你");
                EXPECT_EQ(times[row - 1]->text(), raceTimeText(80.0f));
            } else if (want == "rider") {
                // Rival rows are numbered by row, which is also their place, as the leaders fill
                // them from the top.
                EXPECT_EQ(shown.rfind(std::to_string(row) + ". ", 0), 0u) << shown;
            } else {
                EXPECT_EQ(shown, "") << "row " << row;
                // A row below the field must have its time cleared as well as its name, or it
                // would look like a rider without a result.
                EXPECT_EQ(times[row - 1]->text(), "") << "row " << row;
            }
        }
        EXPECT_EQ(mm.positionText->text(), std::to_string(c.rank));
        EXPECT_EQ(mm.positionExtensionText->text(), c.extension);
        EXPECT_EQ(mm.hasWon, c.won);
        // Each place in the table lies within its field, including 32 among 31 riders plus the
        // player, so the range message must not appear.
        EXPECT_FALSE(race.scene.logged("outside 1 to"));
    }
}

TEST(SprintResults, PlaceOutsideTheFieldCountsAsLost) {
    FinishedRace race;
    race.start();
    // Place 0 lies outside the field: no row goes to the player, nothing is paid and the next
    // level stays locked.
    race.finish(60.0f, 0);
    EXPECT_FALSE(race.mm().hasWon);
    EXPECT_EQ(race.mm().rank1Txt->text(), "");
    EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1000);
    EXPECT_EQ(race.scene.store.getInt("LV1_UL"), 0);
}

TEST(CheckpointResults, RemainingTimeDecidesStarsAndReward) {
    struct Case {
        // Whole seconds are shown by cutting off the fraction, so 25.7 reads 25. Any time left
        // earns the first star, 20 s the second and 30 s the third: 12.9 gives one, 25.7 two and
        // 35 three.
        float left;
        // Unlike a sprint, a won checkpoint race overwrites the stored stars with its own count,
        // so 3 becomes 2 after 25.7 s. A lost one leaves them untouched.
        int storedBefore, storedAfter;
        // The reward goes by the number of stars: one pays 200, two 400 and three 600.
        int reward;
        const char* extra;
        int starsShown;
        bool won;
    };
    // Level 1 pays 200 / 400 / 600; stars at 20 s and 30 s left.
    const Case cases[] = {
        {25.7f, 3, 2, 400, "25秒", 2, true},  // replaces even a higher count
        {35.0f, 0, 3, 600, "35秒", 3, true},
        {12.9f, 2, 1, 200, "12秒", 1, true},
        {-0.2f, 3, 3, 0, "0 秒", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("left " + std::to_string(c.left));
        FinishedRace race({.levelChoice = 1});
        race.scene.store.setInt("LV1_Stars", c.storedBefore);
        race.start();
        // The place is 1 in every case, even the lost one, which shows that the remaining time
        // alone decides a checkpoint race.
        race.finish(c.left, 1);
        Menu_Manager& mm = race.mm();

        EXPECT_EQ(mm.cpExtraTimeText->text(), c.extra);
        EXPECT_EQ(mm.cpRemarkText->text(), c.won ? "对!你穿过了所有的检查站！" : "你没能及时完成比赛。");
        EXPECT_EQ(race.scene.store.getInt("LV1_Stars"), c.storedAfter);
        EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1000 + c.reward);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(race.hasStar(s), s < c.starsShown) << "star " << s + 1;
        EXPECT_EQ(mm.hasWon, c.won);
        EXPECT_EQ(race.scene.store.getInt("LV2_UL"), c.won ? 1 : 0);
        EXPECT_TRUE(mm.cpScreen1->activeSelf());
        EXPECT_FALSE(mm.raceScreen1->activeSelf());
        EXPECT_FALSE(mm.screen2Circle->node().activeSelf());
        EXPECT_EQ(mm.positionText->text(), "");
        // A checkpoint race counts no first places, whatever the standings said.
        EXPECT_EQ(race.scene.store.getInt("PL_FIRST"), 0);
    }
}

// The best time is the quickest race to the finish: a sprint's clock, a won checkpoint
// race's seconds from "GO!" (its clock says what was left). A time-out is no time.
TEST(Results, BestTimeIsTheQuickestRaceToTheFinish) {
    struct Case {
        const char* what;
        int level;
        // A stored value of zero or less means that there is no best time yet, so the next valid
        // time replaces it; otherwise only a smaller one does. That is why -0.2 gives way to 88
        // although it is the lower number.
        float stored, clock, raceSeconds;
        // Reaching the end is not enough in a checkpoint race: with exactly 0 s on the clock at
        // the line, the race is lost and no time is stored.
        bool reachedEnd;
        float after;
    };
    const Case cases[] = {
        {"first sprint", 0, 0.0f, 95.3f, 95.3f, true, 95.3f},
        {"slower sprint", 0, 90.0f, 95.3f, 95.3f, true, 90.0f},
        {"quicker sprint", 0, 100.0f, 95.3f, 95.3f, true, 95.3f},
        {"first checkpoint win", 1, 0.0f, 12.0f, 80.0f, true, 80.0f},
        {"quicker checkpoint win, less time left", 1, 85.0f, 10.0f, 70.0f, true, 70.0f},
        {"slower checkpoint win, more time left", 1, 70.0f, 30.0f, 75.0f, true, 70.0f},
        {"time-out after a win", 1, 70.0f, -0.2f, 95.0f, false, 70.0f},
        {"time-out first", 1, 0.0f, -0.2f, 95.0f, false, 0.0f},
        {"clock out at the line", 1, 0.0f, 0.0f, 90.0f, true, 0.0f},
        {"a time-out's value from an older version", 1, -0.2f, 20.0f, 88.0f, true, 88.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishedRace race({.levelChoice = c.level});
        const std::string key = "LV" + std::to_string(c.level) + "_BT";
        race.scene.store.setFloat(key, c.stored);
        race.start();
        // Has to be set before finish(), which otherwise copies the clock into raceSeconds.
        race.raceSeconds = c.raceSeconds;
        // Place 2 makes the sprints wins without first place, so a best time doesn't depend on
        // coming first.
        race.finish(c.clock, 2, 0.0f, 0.0f, c.reachedEnd);
        EXPECT_FLOAT_EQ(race.scene.store.getFloat(key), c.after);
    }
}

TEST(Results, RidingBonusIsCappedByTheLevelReward) {
    struct Case {
        int rank;
        // The bonuses fit 50 for each second in the air and 20 for each second at top speed: 3.2 *
        // 50 + 10.5 * 20 = 370, cut to the level reward of 300, and 1.0 * 50 + 0.5 * 20 = 60,
        // which stays below 200.
        float air, topSpeed;
        // An amount of zero is shown as "x" and not as a number, for the bonus alone as well as
        // for all three fields after a lost race.
        const char *level, *bonus, *total;
        int paid;
    };
    const Case cases[] = {
        {1, 3.2f, 10.5f, "300", "300", "600", 600},  // 370 before the cap
        {2, 1.0f, 0.5f, "200", "60", "260", 260},
        {1, 0.0f, 0.0f, "300", "x", "300", 300},
        {4, 3.2f, 10.5f, "x", "x", "x", 0},  // a lost race pays no bonus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank));
        FinishedRace race;
        race.start();
        race.finish(80.0f, c.rank, c.air, c.topSpeed);
        EXPECT_EQ(race.mm().levelRewardText->text(), c.level);
        EXPECT_EQ(race.mm().bonusRewardText->text(), c.bonus);
        EXPECT_EQ(race.mm().totalText->text(), c.total);
        EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1000 + c.paid);
    }
}

TEST(Results, CountersAndAchievementsAdvanceOnce) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        int level, rank;
        bool crashed;
        // Both counters are read and written by the results. First places rise by one with place
        // 1, and clean races with a win without a crash, so place 2 with a crash moves neither.
        int firstsBefore, cleanBefore;
        // A flag set in the store keeps its achievement from being reported again. The fourth
        // first place therefore reports nothing, although both counts are past the three at which
        // the case before it reported.
        std::vector<std::string> preset;  // flags already set
        int firstsAfter, cleanAfter;
        std::vector<std::string> reported;
    };
    const std::string gsg(myAchievements::achievement_get_set_go), er(myAchievements::achievement_expert_rider),
        sc(myAchievements::achievement_street_champ), rc(myAchievements::achievement_racing_champ);
    const Case cases[] = {
        {"first race on level 0, lost", 0, 4, false, 0, 0, {}, 0, 0, {gsg}},
        {"level 0 again", 0, 4, false, 0, 0, {"PL_GSG"}, 0, 0, {}},
        {"first clean win", 2, 2, false, 0, 0, {}, 0, 1, {sc}},
        {"a crashed win counts no clean race", 2, 2, true, 0, 0, {}, 0, 0, {}},
        {"third first place, third clean win", 2, 1, false, 2, 2, {"PL_SC"}, 3, 3, {er, rc}},
        {"fourth first place", 2, 1, false, 3, 3, {"PL_SC", "PL_ER", "PL_RC"}, 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishedRace race({.levelChoice = c.level});
        race.scene.store.setInt("PL_FIRST", c.firstsBefore);
        race.scene.store.setInt("PL_NO_CRASH", c.cleanBefore);
        for (const std::string& flag : c.preset) race.scene.store.setInt(flag, 1);
        race.start();
        // Set after the start and before finish(), so the results see the crash as if it had
        // happened during the ride.
        race.mm().thePlayerBike->crashedOnce = c.crashed;
        race.finish(70.0f, c.rank);
        EXPECT_EQ(race.scene.store.getInt("PL_FIRST"), c.firstsAfter);
        EXPECT_EQ(race.scene.store.getInt("PL_NO_CRASH"), c.cleanAfter);
        // Comparing the whole lists checks the order of the reports too, and that no extra one was
        // sent.
        EXPECT_EQ(race.reported(), c.reported);
        for (const auto& r : race.service.reports()) EXPECT_EQ(r.percent, 100.0);
    }

    // The completion callback names the achievement.
    FinishedRace race;
    // Signed in before the race ends, so that the reports can complete and their callbacks run.
    race.service.setSignedIn(true);
    race.start();
    // Third place on level 0 without a crash earns two achievements at once: one for the first
    // race there and one for a clean win.
    race.finish(70.0f, 3);
    // Each step() handles pending work and returns false when none is left, so the loop drains all
    // the callbacks before the log is read.
    while (race.service.step()) {
    }
    EXPECT_EQ(race.scene.count("Completed Achievement GET SET GO!"), 1);
    EXPECT_EQ(race.scene.count("Completed Achievement STREET CHAMP"), 1);
}

TEST(Results, ShownOncePerRace) {
    FinishedRace race;
    race.start();
    race.finish(70.0f, 1);
    // The second call must do nothing. Running the results again would bring the balance to 1600
    // and count two first places.
    race.finish(70.0f, 1);
    EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1300);
    EXPECT_EQ(race.scene.store.getInt("PL_FIRST"), 1);
}

TEST(Results, DoubleRewardPaysTheShownTotalOnce) {
    {
        FinishedRace race;
        race.start();
        race.finish(80.0f, 1, 3.2f, 10.5f);  // total 600
        // Doubling adds the shown total once more: the text goes from 600 to 1200, while the
        // balance, already 1600, gains 600 and not 1200.
        race.mm().DoubleFinalResult();
        EXPECT_EQ(race.mm().totalText->text(), "1200");
        EXPECT_EQ(race.scene.store.getInt("PL_Money"), 1000 + 600 + 600);
        EXPECT_FALSE(race.mm().rewardAdsDoubleBTN->interactable);
        // Called directly, past the disabled button, so the method itself has to refuse a second
        // payment.
        race.mm().DoubleFinalResult();
        EXPECT_EQ(race.mm().totalText->text(), "1200");
        EXPECT_EQ(race.scene.store.getInt("PL_Money"), 2200);
    }

    FinishedRace lost;
    lost.start();
    lost.finish(80.0f, 4);
    // With no reward to double, the text stays "x" and the balance doesn't move.
    lost.mm().DoubleFinalResult();
    EXPECT_EQ(lost.mm().totalText->text(), "x");
    EXPECT_EQ(lost.scene.store.getInt("PL_Money"), 1000);
}

TEST(Results, SecondPageOffersTheTrialBikeOnlyAfterATrialRide) {
    for (bool trial : {false, true}) {
        FinishedRace race;
        auto animator = race.scene.canvas->addComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        // Two states make the change visible: "Game_Complete_UI" has to exist in the controller
        // for the second page to switch to it.
        controller->addState("Idle");
        controller->addState("Game_Complete_UI");
        animator->setController(controller);
        // Assigned before the race starts, so the manager has the animator by the time
        // NextGameResults() uses it.
        race.mm().transitionAnimation = animator;
        race.start();
        race.scene.prompter->bikeTrialUsed = trial;
        // Starts as true in both rounds, so the round without a trial ride proves that the flag is
        // cleared and not merely left alone.
        race.scene.prompter->goDirectlyToGarage = true;
        race.finish(80.0f, 1);

        race.mm().NextGameResults();
        EXPECT_FALSE(race.mm().nextButtonFirst->node().activeSelf());
        EXPECT_EQ(animator->currentStateName(), "Game_Complete_UI");
        EXPECT_EQ(race.mm().trialBikePurchasePrompt->activeSelf(), trial);
        EXPECT_EQ(race.scene.prompter->goDirectlyToGarage, trial);
    }
}

// "下一场" on the first page went straight on, and a trial ride's buy prompt was never shown.
TEST(Results, TheFirstPagesNextRaceShowsTheTrialOfferFirst) {
    for (bool trial : {false, true}) {
        FinishedRace race({.levelChoice = 1});
        race.start();
        race.scene.prompter->bikeTrialUsed = trial;
        race.finish(30.0f, 1);
        // Fetched before the call, because without an offer the next race loads at once and
        // race.mm() can't be used afterwards. The pointer is followed only in the trial round,
        // where the scene stays.
        engine::Node* prompt = race.mm().trialBikePurchasePrompt.get();
        race.mm().NextRaceFromFirstPage();
        EXPECT_EQ(race.scene.gameLoads, trial ? 0 : 1) << trial;
        if (trial) {
            EXPECT_TRUE(prompt->activeSelf());  // the race scene stays for the offer
        }
        // The level moves on only when the next race really loads; while the offer is open the
        // choice remains 1.
        EXPECT_EQ(race.scene.db->levelChoice, trial ? 1 : 2) << trial;
    }
}

TEST(Results, NextRaceLoadsTheNextLevelOrGoesHomeAfterTheLast) {
    {
        FinishedRace race({.levelChoice = 1});
        race.start();
        race.finish(30.0f, 1);
        // Player_DB is reached through the scene and outlives the load, unlike the manager, so it
        // can be read after PlayNextRace().
        Player_DB* db = race.scene.db;
        const int retriesBefore = db->cbCounterRetry;
        race.mm().PlayNextRace();
        EXPECT_EQ(db->levelChoice, 2);
        // Going on to the next level counts as one more try, just as a replay does.
        EXPECT_EQ(db->cbCounterRetry, retriesBefore + 1);
        EXPECT_EQ(race.scene.gameLoads, 1);
    }
    {
        // Level 2 is the last one here, so there is nothing to move on to: the choice stays as it
        // is and the menu loads instead of the game.
        FinishedRace race({.levelChoice = 2});
        race.start();
        race.finish(30.0f, 1);
        Player_DB* db = race.scene.db;
        race.mm().PlayNextRace();
        EXPECT_EQ(db->levelChoice, 2);
        EXPECT_EQ(race.scene.gameLoads, 0);
        EXPECT_EQ(race.scene.menuLoads, 1);
        // The last level has no next one to unlock.
        EXPECT_EQ(race.scene.store.getInt("LV3_UL"), 0);
    }
}

TEST(Results, WithoutPlayerDbTheLevelRacedNamesTheKeys) {
    FinishedRace race({.withPlayerDB = false});
    // Calls begin() by itself instead of start(), because without Player_DB the level has to be
    // chosen between the scene's beginning and the countdown.
    race.scene.begin();
    race.mm().ChooseLevel(1);
    race.scene.runScaled(3.1);
    race.raceSeconds = 61.5f;
    race.finish(25.0f, 1);
    // 25 s left lies between the marks at 20 and 30 s, which makes two stars, stored under the
    // level picked by hand.
    EXPECT_EQ(race.scene.store.getInt("LV1_Stars"), 2);
    EXPECT_FLOAT_EQ(race.scene.store.getFloat("LV1_BT"), 61.5f);
    EXPECT_EQ(race.scene.store.getInt("LV2_UL"), 1);
    // The keys of level 0 must stay untouched; a level number that fell back to zero would have
    // written them.
    EXPECT_EQ(race.scene.store.getInt("LV0_Stars"), 0);
}

}  // namespace
