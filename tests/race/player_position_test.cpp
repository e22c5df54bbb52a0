#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "ai/ai_path.h"
#include "content/track/race_content.h"
#include "content/track/track_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "progress_fixture.h"

namespace {

// One trigger pass: a race from start to end with the index at current goes through node passed
// and must then hold expected.
struct PassCase {
    const char* what;
    int start, end, current;
    int passed;
    int expected;
};

TEST(playerPosition, PathTriggersMoveTheIndexOnlyForward) {
    const PassCase cases[] = {
        {"forward, next node", 10, 50, 10, 10, 11},      {"forward, a skipped stretch", 10, 50, 12, 30, 31},
        {"forward, riding back", 10, 50, 25, 20, 25},    {"forward, the last node", 10, 50, 49, 49, 50},
        {"reverse, the start node", 50, 10, 50, 50, 49}, {"reverse, next node", 50, 10, 12, 12, 11},
        {"reverse, node 11", 50, 10, 11, 11, 10},        {"reverse, a skipped stretch", 50, 10, 48, 30, 29},
        {"reverse, riding back", 50, 10, 20, 21, 20},    {"reverse, the last node", 50, 10, 10, 10, 9},
        // Further on by index than 40 nodes: behind the bike, over a closed track's seam.
        {"forward, 40 nodes on", 10, 50, 10, 50, 51},    {"forward, 41 nodes on", 10, 50, 10, 51, 10},
        {"reverse, 40 nodes on", 50, 10, 50, 10, 9},     {"reverse, 41 nodes on", 50, 10, 50, 9, 50},
    };
    for (const PassCase& c : cases) {
        ProgressScene s;
        s.go(0, c.start, c.end);
        s.pp->currentIndex = c.current;
        s.nodes[static_cast<std::size_t>(c.passed)]->setPosition({0.0f, 1.5f, 10.0f * c.passed});
        s.bikeNode->setPosition({0.0f, 4.0f, 0.0f});  // through the trigger in the air
        s.pass(c.passed);
        EXPECT_EQ(s.pp->currentIndex, c.expected) << c.what;
        // The road's height at the node, refreshed whether or not the index moved.
        EXPECT_FLOAT_EQ(s.pp->lastTop, 1.5f) << c.what;
    }
}

TEST(playerPosition, SetUpPutsTheBikeOnTheStartFacingTheRace) {
    ProgressScene s;
    // Raised before choose(), because the set-up reads the node's position when it places the
    // bike.
    s.nodes[10]->setPosition({0.0f, 3.0f, 100.0f});
    s.choose(0, 10, 50);
    EXPECT_EQ(s.pp->currentIndex, 10);
    EXPECT_FALSE(s.pp->reverseRace);
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(0.0f, 3.0f, 100.0f));
    EXPECT_FLOAT_EQ(s.pp->lastTop, 3.0f);
    EXPECT_NEAR(glm::dot(s.bikeNode->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);

    s.choose(0, 50, 10);
    EXPECT_TRUE(s.pp->reverseRace);
    EXPECT_NEAR(glm::dot(s.bikeNode->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
}

TEST(playerPosition, ReachingTheEndShowsTheResultsOnce) {
    ProgressScene s;
    s.go(0, 10, 50);
    // Moves the index to 50, the end, but the finish is noticed only in the next frame.
    s.pass(49);
    EXPECT_FALSE(s.resultsScreen->activeSelf());
    s.frame();
    EXPECT_TRUE(s.pp->completedRace);
    EXPECT_TRUE(s.resultsScreen->activeSelf());
    EXPECT_FALSE(s.bike->activeControl);
    EXPECT_FALSE(s.rank->startCountingTime);
    s.pass(55);  // the index no longer moves once the race is over
    EXPECT_EQ(s.pp->currentIndex, 50);

    ProgressScene r;
    r.go(0, 50, 10);
    // After node 11 the index already equals the end, 10, yet the race goes on. In reverse the end
    // node itself must be passed, which takes the index to 9.
    for (int i = 50; i >= 11; --i) r.pass(i);
    r.frame();
    EXPECT_FALSE(r.pp->completedRace);
    r.pass(10);
    r.frame();
    EXPECT_TRUE(r.resultsScreen->activeSelf());
}

TEST(playerPosition, EqualStartAndEndFinishInTheFirstFrame) {
    ProgressScene s;
    // choose() runs one frame, and with the index starting on the end node that is enough to
    // finish, even before go() hands over control.
    s.choose(0, 20, 20);
    EXPECT_TRUE(s.pp->completedRace);
    EXPECT_TRUE(s.resultsScreen->activeSelf());
}

TEST(playerPosition, AFallOfMoreThanFallHieghtPutsTheBikeBackOnTheLastNode) {
    ProgressScene s;
    s.go(0, 10, 50);
    for (int i = 14; i < 60; ++i) s.nodes[static_cast<std::size_t>(i)]->setPosition({0.0f, 20.0f, 10.0f * i});
    s.bikeNode->setPosition({0.0f, 20.0f, 150.0f});
    s.pass(14);
    EXPECT_FLOAT_EQ(s.pp->lastTop, 20.0f);

    s.bikeNode->setPosition({3.0f, 15.0f, 160.0f});  // exactly fallHieght
    s.frame();
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(3.0f, 15.0f, 160.0f));

    s.bikeNode->setPosition({3.0f, 14.99f, 160.0f});
    s.frame();
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(0.0f, 21.0f, 140.0f));  // a metre above node 14
    EXPECT_TRUE(s.bikeNode->activeSelf());
    EXPECT_NEAR(glm::dot(s.bikeNode->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);  // level, facing node 16
    EXPECT_FLOAT_EQ(s.pp->lastTop, 21.0f);
    EXPECT_EQ(s.pp->fallResets, 1);
    EXPECT_EQ(s.count("Resetted the player due to hieght falling, lastY = 20 currentY = 14.99"), 1);
}

// A long jump flies over the triggers and lands on the road far below the last node passed
// (a hill falling away): a landing on the road ahead is no fall; below that road it is one.
TEST(playerPosition, ALongJumpDownAHillLandsWithoutAFallReset) {
    ProgressScene s;
    s.go(0, 10, 50);
    for (int i = 14; i < 60; ++i)
        s.nodes[static_cast<std::size_t>(i)]->setPosition({0.0f, i < 20 ? 20.0f : 6.0f, 10.0f * i});
    s.bikeNode->setPosition({0.0f, 20.5f, 140.0f});
    s.pass(14);
    s.bikeNode->setPosition({0.0f, 6.5f, 260.0f});  // landed on the lower road, past 11 nodes
    s.frame();
    EXPECT_EQ(s.pp->fallResets, 0);
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(0.0f, 6.5f, 260.0f));
    s.bikeNode->setPosition({0.0f, 0.9f, 260.0f});  // and through it, more than fallHieght (5 m)
    s.frame();
    EXPECT_EQ(s.pp->fallResets, 1);
}

TEST(playerPosition, ResetsBeyondThePathEndsUseTheNearestNode) {
    // A forward race from node 0 falling before its first node, and an index pushed past the
    // path's end by a skipped trigger: the bike goes to the nearest node and stays on.
    ProgressScene s;
    // With the index at 0 the last node passed would be -1, so the reset falls back to node 0.
    s.go(0, 0, 59);
    s.bikeNode->setPosition({0.0f, -30.0f, 0.0f});
    s.frame();
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(s.bikeNode->activeSelf());

    // 70 - 1 = 69 is beyond the 60 nodes, so the bike lands on the last one, Node_59 at z = 590, a
    // metre up.
    s.pp->currentIndex = 70;
    s.pp->ForcedResetPosition();
    EXPECT_EQ(s.bikeNode->position(), glm::vec3(0.0f, 1.0f, 590.0f));
    EXPECT_TRUE(s.bikeNode->activeSelf());
}

TEST(playerPosition, AResetReaimsAnAutopilotOnTheBike) {
    for (bool reverse : {false, true}) {
        ProgressScene s;
        // The driver sits on the player's own bike node, where the reset has to find it.
        AI_Movement* autopilot = s.opponent(0, s.bikeNode);
        autopilot->waitTime = 3.0f;
        s.go(0, reverse ? 50 : 10, reverse ? 10 : 50);
        s.pp->currentIndex = 30;
        autopilot->currentIndex = 12;
        // Nearly used up, so that a refill to waitTime shows. No frame follows the reset, which
        // keeps the value exactly 3.
        autopilot->timer = 0.1f;
        s.pp->ForcedResetPosition();
        // The driver aims at currentIndex (forward) or currentIndex - 1 (reverse): node 30.
        EXPECT_EQ(autopilot->currentIndex, reverse ? 31 : 30);
        EXPECT_FLOAT_EQ(autopilot->timer, 3.0f);
    }
}

TEST(playerPosition, ACheckpointAddsItsTimeOnce) {
    ProgressScene s;
    s.go(1);
    // Changed after go(), so the checkpoint must read the level's value when it is passed. The
    // fraction also tests the format of the text.
    s.mm->allLevels[1].timePerCP = 7.5f;
    engine::Collider* cp = s.checkpoint("CP_0");
    // No frame runs between this reading and the check, so the clock's change is the bonus alone.
    const float before = s.rank->passedTime;
    s.pp->onTriggerEnter(*cp);
    EXPECT_FLOAT_EQ(s.rank->passedTime, before + 7.5f);
    EXPECT_EQ(s.mm->checkPointsPassed, 1);
    EXPECT_TRUE(s.cpShown->activeSelf());
    EXPECT_EQ(s.cpText->text(), "+7.5s");
    EXPECT_FALSE(cp->enabled());  // so it cannot count again
}

// Under the rescue screen the bike rolls on without control: nothing it rides through counts.
// Taking the rescue puts it back on the last node it had really passed.
TEST(playerPosition, NothingCountsUnderTheRescueScreen) {
    ProgressScene s;
    s.go(1);
    s.pass(30);
    s.rank->passedTime = 0.01f;
    s.frame();
    ASSERT_TRUE(s.rescueScreen->activeSelf());
    const float clock = s.rank->passedTime;
    engine::Collider* cp = s.checkpoint("CP_3");
    s.pp->onTriggerEnter(*cp);
    s.pass(40);
    s.pass(49);
    s.frame(3);
    EXPECT_EQ(s.pp->currentIndex, 31);
    EXPECT_FALSE(s.pp->finishReached);
    EXPECT_EQ(s.mm->checkPointsPassed, 0);
    EXPECT_LE(s.rank->passedTime, clock);
    EXPECT_TRUE(cp->enabled());  // still there to be collected after a rescue

    s.mm->ResumeGameRewarded();
    s.frame();
    EXPECT_FALSE(s.resultsScreen->activeSelf());
    EXPECT_FLOAT_EQ(s.bikeNode->position().z, 300.0f);  // node 30, the last one passed
    s.pass(49);
    s.frame();
    EXPECT_TRUE(s.resultsScreen->activeSelf());
    EXPECT_TRUE(s.mm->hasWon);
}

// A lost checkpoint race stays lost: a checkpoint and the finish crossed under the rescue
// screen, then the rescue refused, is a lost race that pays nothing.
TEST(playerPosition, ARefusedRescueIsALostRaceWhateverTheBikeRodeThrough) {
    ProgressScene s;
    s.store.setInt("PL_Money", 100);
    s.go(1);
    s.rank->passedTime = 0.01f;
    s.frame();
    ASSERT_TRUE(s.rescueScreen->activeSelf());
    s.pp->onTriggerEnter(*s.checkpoint("CP_1"));
    s.pass(49);
    s.frame(2);
    s.mm->EndGameRewarded();
    s.frame(2);
    EXPECT_TRUE(s.resultsScreen->activeSelf());
    EXPECT_FALSE(s.pp->timedOut);
    EXPECT_FALSE(s.mm->hasWon);
    EXPECT_EQ(s.store.getInt("PL_Money"), 100);
    EXPECT_EQ(s.store.getInt("LV1_Stars"), 0);

    // After the results, too, triggers no longer count.
    s.pp->onTriggerEnter(*s.checkpoint("CP_2"));
    EXPECT_EQ(s.mm->checkPointsPassed, 0);
}

// The finish crossed in the physics step of the frame whose clock runs out is a finish.
TEST(playerPosition, AFinishInTheFrameTheClockRunsOutWins) {
    ProgressScene s;
    s.go(1);
    s.rank->passedTime = 0.001f;
    s.pass(49);
    s.frame();
    EXPECT_FALSE(s.rescueScreen->activeSelf());
    EXPECT_TRUE(s.resultsScreen->activeSelf());
    EXPECT_FALSE(s.pp->timedOut);
}

// The built track's own triggers, entered by a body moved through them by the physics.
TEST(playerPosition, RidingTheBuiltTrackCountsItsNodesAndCheckpoints) {
    const auto content = content::loadRaceContent(MOTOSTREET_SOURCE_DATA_DIR, -1);
    ASSERT_TRUE(content.isValid()) << content.error;
    const int level = 1;
    const content::LevelDef& def = content->levels.levels[level];
    ASSERT_FALSE(def.checkpoints.empty());
    const int start = def.startPoint;
    ASSERT_GT(def.endPoint, start + 12);
    const int end = start + 12;
    const int checkpointAt = start + (end - start) / 2;

    ProgressScene s;
    // Declared after the scene, so it is destroyed before the world it refers to.
    engine::PhysicsWorld physics{s.world};
    content::TrackBuildOptions options;
    options.checkpoints = {checkpointAt};
    options.scenery = false;
    const content::TrackBuild track = content::buildTrack(s.world, *content->trackOfLevel(level), options);
    ASSERT_TRUE(track.isValid()) << track.error;

    // The fixture's own path is not raced here; a kinematic box stands in for the bike.
    s.pp->referencePath = track.referencePath;
    auto* body = s.bikeNode->addComponent<engine::RigidBody>();
    body->setIsKinematic(true);
    s.bikeNode->addComponent<engine::BoxCollider>()->size = {0.6f, 1.2f, 1.8f};
    s.go(1, start, end);
    const float clockAtStart = s.rank->passedTime;

    // One tick on each node, both ends included, gives the physics an overlap with every trigger
    // in turn, the checkpoint halfway among them.
    for (int i = start; i <= end; ++i) {
        s.bikeNode->setPosition(track.referencePath->nodeAt(i)->position() + glm::vec3(0.0f, 0.8f, 0.0f));
        s.world.tick(0.02f);
    }
    EXPECT_EQ(s.pp->currentIndex, end);  // passing node end - 1 finishes
    EXPECT_EQ(s.mm->checkPointsPassed, 1);
    // 13 ticks of 0.02 s make 0.26 s. The tolerance of 0.1 s leaves room for the clock stopping at
    // the finish, a tick before the loop ends.
    const float ridden = 0.02f * static_cast<float>(end - start + 1);
    EXPECT_NEAR(s.rank->passedTime, clockAtStart + s.mm->allLevels[1].timePerCP - ridden, 0.1f);
    EXPECT_TRUE(s.resultsScreen->activeSelf());
}

}  // namespace
