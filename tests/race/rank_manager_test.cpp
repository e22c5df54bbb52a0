#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress_fixture.h"
#include "race/race_time_text.h"

namespace {

struct RankCase {
    const char* what;
    int start, end, player;
    std::vector<int> riders;
    int rank;
};

TEST(Rank_Manager, RanksByStrictlyFurtherAlongInEitherDirection) {
    const RankCase cases[] = {
        {"forward, the rider at the player's index counts as ahead", 10, 50, 40, {38, 40, 45}, 3},
        {"reverse, ahead of the rider at 25 only", 50, 10, 20, {25, 20, 12}, 3},
        {"forward, leading", 10, 50, 46, {38, 40, 45}, 1},
        {"forward, a finished rider keeps its index and stays ahead", 10, 50, 50, {50, 30, 31}, 2},
        {"reverse, last", 50, 10, 30, {25, 20, 12}, 4},
    };
    for (const RankCase& c : cases) {
        ProgressScene s;
        std::vector<AI_Movement*> riders;
        for (int i : c.riders) riders.push_back(s.opponent(i));
        s.go(0, c.start, c.end);
        s.pp->currentIndex = c.player;
        s.frame();
        EXPECT_EQ(s.rank->noOfOpp, 4) << c.what;
        EXPECT_EQ(s.rank->lastPlayerRank, c.rank) << c.what;
        EXPECT_EQ(s.positionText->text(), "排名: " + std::to_string(c.rank)) << c.what;
    }
}

TEST(Rank_Manager, AnAutopilotOnThePlayersBikeIsNoOpponent) {
    ProgressScene s;
    s.opponent(45);
    s.opponent(12, s.bikeNode);  // the --autopilot driver
    s.go(0);
    s.pp->currentIndex = 20;
    s.frame();
    ASSERT_EQ(s.rank->allAI.size(), 1u);
    EXPECT_EQ(s.rank->noOfOpp, 2);
    EXPECT_EQ(s.rank->lastPlayerRank, 2);
}

TEST(Rank_Manager, MarkersRunFromStartYToEndYInBothDirections) {
    ProgressScene s;
    std::vector<engine::Node*> knobs;
    for (int i = 0; i < 4; ++i) {
        knobs.push_back(s.world.createNode("Knob_" + std::to_string(i)));
        knobs.back()->setLocalPosition({7.0f, 0.0f, 3.0f});
        s.rank->enemyKnobs.emplace_back(knobs.back());
    }
    engine::Node* mine = s.world.createNode("PlayerKnob");
    s.rank->playerPosKnob = mine;
    s.rank->startY = -100.0f;
    s.rank->endY = 100.0f;
    AI_Movement* a = s.opponent(10);
    AI_Movement* b = s.opponent(50);
    s.frame();
    EXPECT_FALSE(knobs[0]->activeSelf());  // hidden before the race

    s.go(0, 10, 50);
    s.pp->currentIndex = 20;
    s.frame();
    EXPECT_TRUE(knobs[0]->activeSelf());
    EXPECT_TRUE(knobs[1]->activeSelf());
    EXPECT_FALSE(knobs[2]->activeSelf());                                  // only one marker per opponent
    EXPECT_EQ(knobs[0]->localPosition(), glm::vec3(7.0f, -100.0f, 0.0f));  // x kept, z flattened
    EXPECT_FLOAT_EQ(knobs[1]->localPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(mine->localPosition().y, -50.0f);

    // Reverse: start 50 is the bottom, end 10 the top.
    s.rank->startPos = 50;
    s.rank->endPos = 10;
    s.rank->isRaceReversed = true;
    a->currentIndex = 50;
    b->currentIndex = 10;
    s.pp->currentIndex = 40;
    s.frame();
    EXPECT_FLOAT_EQ(knobs[0]->localPosition().y, -100.0f);
    EXPECT_FLOAT_EQ(knobs[1]->localPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(mine->localPosition().y, -50.0f);

    // A stretch of no length cannot divide: the marker shows the race complete.
    s.rank->startPos = s.rank->endPos = 30;
    EXPECT_FLOAT_EQ(s.rank->knobHeight(30), 100.0f);
}

TEST(Rank_Manager, SprintClockCountsUpFromGo) {
    ProgressScene s;
    s.choose(0);
    s.frame(30);  // the countdown: no clock yet
    EXPECT_EQ(s.clock->text(), "scene text");
    EXPECT_EQ(s.rank->passedTime, 0.0f);
    s.go();
    s.run(12.5f);
    EXPECT_NEAR(s.rank->passedTime, 12.5f, 0.02f);
    EXPECT_EQ(s.clock->text(), raceTimeText(s.rank->passedTime));

    s.rank->StartTimer(false);
    const std::string shown = s.clock->text();
    s.run(1.0f);
    EXPECT_EQ(s.clock->text(), shown);  // stopped after the results: text and time stay
    EXPECT_NEAR(s.rank->passedTime, 12.5f, 0.02f);
}

TEST(Rank_Manager, CheckpointClockOffersTheRescueOnceThenEndsTheRace) {
    ProgressScene s;
    s.go(1);
    EXPECT_FLOAT_EQ(s.rank->passedTime, 60.0f);
    EXPECT_TRUE(s.rank->checkPointRace);

    s.run(10.0f);
    EXPECT_NEAR(s.rank->passedTime, 50.0f, 0.02f);
    s.pp->onTriggerEnter(*s.checkpoint("CP_0"));
    s.pp->onTriggerEnter(*s.checkpoint("CP_1"));
    EXPECT_NEAR(s.rank->passedTime, 80.0f, 0.02f);

    // The clock runs out: the rescue screen in slow motion, the bike without control.
    s.run(80.1f);
    EXPECT_TRUE(s.pp->timedOut);
    EXPECT_TRUE(s.rank->timedDoneOnce);
    EXPECT_TRUE(s.rescueScreen->activeSelf());
    EXPECT_FALSE(s.resultsScreen->activeSelf());
    EXPECT_FALSE(s.bike->activeControl);
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 0.02f);
    EXPECT_EQ(s.clock->text(), "00 : 00 : 00");  // below zero shows as zero
    s.frame(10);
    EXPECT_TRUE(s.rescueScreen->activeSelf());  // held every frame while at zero

    // The rescue: 15 s, the bike back on the track with control.
    s.mm->ResumeGameRewarded();
    EXPECT_FLOAT_EQ(s.rank->passedTime, 15.0f);
    EXPECT_FALSE(s.pp->timedOut);
    EXPECT_TRUE(s.bike->activeControl);
    s.run(14.0f);
    EXPECT_FALSE(s.resultsScreen->activeSelf());

    // The second run-out goes straight to the results.
    s.run(1.1f);
    EXPECT_FALSE(s.pp->timedOut);
    EXPECT_FALSE(s.rescueScreen->activeSelf());
    EXPECT_TRUE(s.resultsScreen->activeSelf());
    EXPECT_FALSE(s.rank->startCountingTime);
}

}  // namespace
