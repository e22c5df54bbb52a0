#include <gtest/gtest.h>

#include "race/opponent_race.h"
#include "rider_fixture.h"

namespace {

// The race hands the level's indices over before it switches the rider on, holds it for the
// countdown and times it from the start signal.
TEST(OpponentRace, StartsAfterTheCountdownAndTimesFromTheSignal) {
    RiderFixture f;
    auto* race = f.world.createNode("Race")->addComponent<OpponentRace>();
    race->opponents.emplace_back(f.ai);
    race->startPoint = 4;
    race->endPoint = 4;  // completes in its first racing frame
    race->quitWhenDone = true;
    f.frame();
    EXPECT_TRUE(f.rider->activeSelf());
    EXPECT_EQ(f.ai->startIndex, 4);
    EXPECT_NEAR(f.rider->position().z, f.nodes[4]->position().z, 1e-4f);  // set up on the level's start
    f.run(2.9f);
    EXPECT_FALSE(race->started());
    EXPECT_FALSE(f.ai->startRacing);
    EXPECT_FALSE(f.ai->completedRace);
    f.run(0.2f);
    ASSERT_TRUE(race->started());
    EXPECT_NEAR(race->startTime(), 3.0, 1.5 * RiderFixture::kFrame);
    ASSERT_EQ(race->results().size(), 1u);
    EXPECT_TRUE(race->results()[0].completed);
    EXPECT_NEAR(race->results()[0].time, RiderFixture::kFrame, 1e-3);
    EXPECT_TRUE(race->allCompleted());
    EXPECT_TRUE(f.world.quitRequested());
}

}  // namespace
