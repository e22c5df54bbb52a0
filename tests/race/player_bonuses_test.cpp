#include <gtest/gtest.h>

#include "progress_fixture.h"
#include "race/race_time_text.h"

namespace {

// A sprint from node 10 on the flat path, with the bike flying 1 m up.
struct Bonuses : ::testing::Test {
    ProgressScene s;
    void SetUp() override { s.go(0); }
    void fly(float seconds, float height = 1.0f) {
        s.bikeNode->setPosition({0.0f, height, 100.0f});
        s.bike->airborne = true;
        s.run(seconds);
    }
    void land() {
        s.bikeNode->setPosition({0.0f, 0.0f, 100.0f});
        s.bike->airborne = false;
        s.frame();
    }
    void ride(float fractionOfLimit, float seconds) {
        s.bike->speed = s.bike->bikeSetting.LimitForwardSpeed * fractionOfLimit;
        s.run(seconds);
    }
    int writes(const char* key) { return s.store.writes[key]; }
};

constexpr float kFrameSlack = 1.5f * ProgressScene::kFrame;

TEST_F(Bonuses, ShortHopsCarryOverIntoTheNextJump) {
    EXPECT_FALSE(s.airShown->activeSelf());
    fly(0.4f);
    land();
    EXPECT_FALSE(s.airShown->activeSelf());
    EXPECT_NEAR(s.bonuses->airTime, 0.4f, kFrameSlack);  // kept for the next jump
    EXPECT_EQ(s.bonuses->totalAirTime, 0.0f);

    fly(0.3f);
    EXPECT_TRUE(s.airShown->activeSelf());
    EXPECT_EQ(s.airText->text(), bonusTimeText(s.bonuses->airTime));
    land();
    EXPECT_NEAR(s.bonuses->totalAirTime, 0.7f, kFrameSlack);
    EXPECT_EQ(s.bonuses->airTime, 0.0f);
    EXPECT_FLOAT_EQ(s.store.getFloat("PL_AirTime"), s.bonuses->totalAirTime);
    EXPECT_EQ(writes("PL_AirTime"), 1);  // at the landing only
    s.run(0.45f);
    EXPECT_TRUE(s.airShown->activeSelf());
    s.run(0.1f);
    EXPECT_FALSE(s.airShown->activeSelf());
}

// Air time is time off the ground: the height of the last path node passed (which the bike
// may pass high over a jump, or fly below off a crest) plays no part.
TEST_F(Bonuses, ACrashOrAFallResetLosesTheJumpAndAFlightBelowTheLastNodeCounts) {
    fly(0.8f);
    ASSERT_TRUE(s.airShown->activeSelf());
    s.bike->crash = true;
    s.run(0.2f);  // crashed in the air: nothing changes
    EXPECT_TRUE(s.bonuses->updatedAirTime);
    land();
    EXPECT_FALSE(s.airShown->activeSelf());
    EXPECT_EQ(s.bonuses->airTime, 0.0f);
    EXPECT_EQ(s.bonuses->totalAirTime, 0.0f);
    EXPECT_EQ(writes("PL_AirTime"), 0);

    s.bike->crash = false;
    fly(1.0f, -3.0f);  // off a crest, below the height of the last node passed
    EXPECT_NEAR(s.bonuses->airTime, 1.0f, kFrameSlack);
    land();
    EXPECT_NEAR(s.bonuses->totalAirTime, 1.0f, kFrameSlack);

    fly(0.8f);
    ASSERT_TRUE(s.airShown->activeSelf());
    s.bikeNode->setPosition({0.0f, -30.0f, 100.0f});  // off the road: the fall test puts it back
    s.frame();
    EXPECT_EQ(s.pp->fallResets, 1);
    land();
    EXPECT_FALSE(s.airShown->activeSelf());
    EXPECT_NEAR(s.bonuses->totalAirTime, 1.0f, kFrameSlack);
}

TEST_F(Bonuses, EveryTopSpeedSpellCountsFromExactlyNinetyPercent) {
    ride(0.9f, 0.3f);
    EXPECT_FALSE(s.speedShown->activeSelf());  // shown only after half a second
    EXPECT_TRUE(s.bonuses->updatedMS);
    ride(0.89f, 0.1f);
    EXPECT_NEAR(s.bonuses->totalmsTime, 0.3f, kFrameSlack);
    EXPECT_EQ(s.count("Updated Total Time!"), 1);
    EXPECT_EQ(writes("PL_MSTime"), 1);

    ride(1.0f, 0.6f);
    EXPECT_TRUE(s.speedShown->activeSelf());
    EXPECT_EQ(s.speedText->text(), bonusTimeText(s.bonuses->msTime));
    ride(0.5f, 0.1f);
    EXPECT_FALSE(s.speedShown->activeSelf());
    EXPECT_NEAR(s.bonuses->totalmsTime, 0.9f, 2.0f * kFrameSlack);
    EXPECT_EQ(writes("PL_MSTime"), 2);  // once per spell, never per frame
}

TEST_F(Bonuses, CheckpointTextsShareTheFirstHide) {
    s.bonuses->ShowCPText("+15s");
    s.run(0.5f);
    s.bonuses->ShowCPText("+10s");
    EXPECT_EQ(s.cpText->text(), "+10s");
    s.run(0.55f);
    EXPECT_FALSE(s.cpShown->activeSelf());  // the first checkpoint's hide
}

// The stored totals grow by the race's running total at each counted landing or spell end,
// and stop once their achievement is earned.
TEST(BonusTotals, StoredTotalsEarnFlyHighAndLikeTheWind) {
    ProgressScene s;
    s.store.setFloat("PL_AirTime", 19.5f);
    s.store.setFloat("PL_MSTime", 99.8f);
    s.go(0);
    s.bikeNode->setPosition({0.0f, 1.0f, 100.0f});
    s.bike->airborne = true;
    s.run(0.6f);
    s.bikeNode->setPosition({0.0f, 0.0f, 100.0f});
    s.bike->airborne = false;
    s.frame();
    const float earned = s.store.getFloat("PL_AirTime");
    EXPECT_NEAR(earned, 20.1f, 0.02f);
    EXPECT_EQ(s.store.getInt("PL_FH"), 1);  // in the landing's frame

    s.bikeNode->setPosition({0.0f, 1.0f, 100.0f});
    s.bike->airborne = true;
    s.run(1.0f);
    s.bike->airborne = false;
    s.frame();
    EXPECT_FLOAT_EQ(s.store.getFloat("PL_AirTime"), earned);
    EXPECT_NEAR(s.bonuses->totalAirTime, 1.6f, 0.05f);  // the race still pays

    s.bike->speed = s.bike->bikeSetting.LimitForwardSpeed;
    s.run(0.3f);
    EXPECT_EQ(s.store.getInt("PL_LTW"), 0);
    s.bike->speed = 0.0f;
    s.frame();
    EXPECT_NEAR(s.store.getFloat("PL_MSTime"), 100.1f, 0.05f);
    EXPECT_EQ(s.store.getInt("PL_LTW"), 1);
}

TEST(BonusTotals, LandingsAddTheRunningRaceTotal) {
    ProgressScene s;
    s.go(0);
    for (int jump = 0; jump < 3; ++jump) {
        s.bikeNode->setPosition({0.0f, 1.0f, 100.0f});
        s.bike->airborne = true;
        s.run(1.0f);
        s.bike->airborne = false;
        s.frame();
    }
    EXPECT_NEAR(s.bonuses->totalAirTime, 3.0f, 0.05f);
    EXPECT_NEAR(s.store.getFloat("PL_AirTime"), 6.0f, 0.1f);  // 1 + 2 + 3
}

}  // namespace
