#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "rider_fixture.h"

namespace {

// Set-up and resets put the rider 1 m above a node, so expected positions are the node's plus
// this.
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(AiSetup, PlacesRiderOnStartNodeFacingAlongTheRaceDirection) {
    for (bool reverse : {false, true}) {
        RiderFixture f;
        // The direction follows from the indices alone: 5 to 9 runs forward, 5 to 1 in reverse.
        f.begin(5, reverse ? 1 : 9);
        EXPECT_EQ(f.ai->reverseRace, reverse);
        expectNear(f.rider->position(), f.nodes[5]->position() + kUp);
        expectNear(f.rider->forward(), {0.0f, 0.0f, reverse ? -1.0f : 1.0f});
        EXPECT_TRUE(f.ai->ready());
    }
}

TEST(AiSetup, SkillTwoTakesRowOneAndScalesTheBikeOnce) {
    RiderFixture f;
    // Columns after the name: wait time, node follow distance, then multipliers for speed, power
    // and stiffness. The second row turns the speed limit of 220 into 220 * 1.1 = 242 and the
    // power of 120 into 120 * 1.25 = 150.
    f.settings->difficultyLevels = {{"easy", 1.0f, 2.0f}, {"hard", 4.0f, 3.5f, 1.1f, 1.25f, 0.8f}};
    f.ai->Skill = 2;
    f.bike->speed = 100.0f;
    f.begin(1, 10);
    // Thirty more frames would expose a multiplier applied again: a second pass would already give
    // 266.2 instead of 242.
    f.frame(30);
    EXPECT_FLOAT_EQ(f.bike->bikeSetting.LimitForwardSpeed, 242.0f);
    EXPECT_FLOAT_EQ(f.ai->maxAllowedSpeed, 242.0f);
    EXPECT_FLOAT_EQ(f.bike->bikeSetting.bikePower, 150.0f);
    EXPECT_FLOAT_EQ(f.bike->bikeSetting.stiffness, 0.8f);
    EXPECT_FLOAT_EQ(f.ai->waitTime, 4.0f);
    EXPECT_FLOAT_EQ(f.ai->nodeFollowDistance, 3.5f);
}

TEST(AiSpeed, TwoStateThrottleByBandCapBoostAndBrake) {
    RiderFixture f;
    f.settings->Steer_Less_2 = 1.0f;
    f.settings->Steer_Less_6 = 0.7f;
    f.begin(1, 10);
    f.ai->maxAllowedSpeed = 200.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float steer, bikeSpeed;
        bool boost, brake;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 139.9f, false, false, 1.0f}, {0.5f, 140.0f, false, false, -1.0f}, {-0.5f, 150.0f, false, false, 1.0f},
        {0.5f, 190.0f, true, false, 1.0f},  {0.0f, 0.0f, false, true, -1.0f},    {0.0f, 0.0f, true, true, -1.0f},
        {0.3f, 10.0f, false, false, -1.0f},  // an unset band fraction (0) always brakes
        {nan, 0.0f, false, false, 0.25f},    // fits no band: the order stays
    };
    for (const Case& c : cases) {
        f.bike->intent.steer = c.steer;
        f.bike->speed = c.bikeSpeed;
        f.ai->forcedIncrease = c.boost;
        f.ai->forcedDecrease = c.brake;
        f.ai->speed = 0.25f;
        f.ai->ManageSpeed();
        EXPECT_EQ(f.ai->speed, c.expected) << "steer " << c.steer << " speed " << c.bikeSpeed;
    }
}

TEST(AiPath, ForwardRaceAimsAtCurrentIndexAndFollowsTheReachedNodesName) {
    RiderFixture f;
    f.ai->enablePositionLogging = true;
    f.bike->speed = 100.0f;
    f.begin(1, 10);
    f.frame();  // dropped 1 m above Node_1, inside the reach radius
    EXPECT_EQ(f.ai->currentIndex, 2);
    // 8 m short of Node_2 is outside the 3 m reach radius, so the node becomes the target but the
    // index must not move.
    f.at(2, {0.0f, 0.0f, -8.0f});
    f.frame();
    EXPECT_EQ(f.ai->curTarget.get(), f.nodes[2]);
    EXPECT_EQ(f.ai->currentIndex, 2);
    // Names, not list places, say where the path goes on: Node_2 is labelled as 6.
    f.nodes[2]->setName("Node_6");
    f.at(2);
    f.frame();
    EXPECT_EQ(f.ai->currentIndex, 7);
    EXPECT_EQ(f.count("Reached point Node_1"), 1);
    EXPECT_EQ(f.count("Reached point Node_6"), 1);
}

TEST(AiPath, ReverseRaceAimsOneBelowAndTakesTheSpeedNodeBehindTheTarget) {
    RiderFixture f;
    f.ai->enablePositionLogging = true;
    f.bike->speed = 100.0f;
    // In reverse the target is node currentIndex - 1, while the speed order is read from the node
    // one above the one just reached.
    f.speedNode(7, ReverseInc);
    f.speedNode(6, Increase);  // a forward-only order: ignored in reverse
    f.begin(8, 2);
    f.frame();
    EXPECT_EQ(f.ai->curTarget.get(), f.nodes[7]);
    f.at(7);
    f.frame();  // reaches Node_7; the order node is Node_8, which has none
    EXPECT_EQ(f.ai->currentIndex, 7);
    EXPECT_FALSE(f.ai->forcedIncrease);
    EXPECT_EQ(f.count("Reached point Node_8"), 1);
    f.at(6);
    f.frame();  // reaches Node_6: Node_7's boost applies
    EXPECT_EQ(f.ai->curTarget.get(), f.nodes[6]);
    EXPECT_EQ(f.ai->currentIndex, 6);
    EXPECT_TRUE(f.ai->forcedIncrease);
    EXPECT_EQ(f.count("Speed Boosted!"), 1);
    // Cleared by hand because a boost outlasts the node that gave it; only then does the last
    // check show that Node_6 added none.
    f.ai->forcedIncrease = false;
    f.at(5);
    f.frame();  // reaches Node_5: Node_6 holds only a forward order
    EXPECT_EQ(f.ai->currentIndex, 5);
    EXPECT_FALSE(f.ai->forcedIncrease);
}

TEST(AiPath, ReverseOrdersPassedBehindAreLoggedEvenWithoutPositionLogging) {
    RiderFixture f;
    f.bike->speed = 100.0f;
    f.speedNode(7, ReverseDec, 1.5f);
    f.begin(8, 2);
    f.frame();
    f.at(7, {0.0f, 0.0f, -1.0f});  // the rider faces -z: Node_7 is 1 m behind it
    f.frame();
    EXPECT_EQ(f.ai->currentIndex, 7);
    EXPECT_EQ(f.lines, (std::vector<std::string>{}));  // a plain node passed: no line
    f.at(6, {0.0f, 0.0f, -1.0f});
    f.frame();
    EXPECT_TRUE(f.ai->forcedDecrease);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"Break applied for 1.5s"}));
}

TEST(AiPath, PassingATargetBehindAppliesItsOrderOrCutsTheThrottleForOneFrame) {
    struct Case {
        const char* what;
        std::function<void(RiderFixture&)> prepare;
        float accel;
        bool boost, brake;
    };
    const Case cases[] = {
        {"no speed node", [](RiderFixture&) {}, 0.0f, false, false},
        {"order for the other direction", [](RiderFixture& f) { f.speedNode(2, ReverseDec, 1.0f); }, 1.0f, false,
         false},
        {"brake", [](RiderFixture& f) { f.speedNode(2, Decrease, 1.0f); }, -1.0f, false, true},
        {"boost", [](RiderFixture& f) { f.speedNode(2, Increase); }, 1.0f, true, false},
        {"brake ignored",
         [](RiderFixture& f) {
             f.speedNode(2, BothDec, 1.0f);
             f.ai->useSpeedDown = false;
         },
         1.0f, false, false},
        {"no speed node, orders ignored",
         [](RiderFixture& f) {
             f.ai->useSpeedUp = false;
             f.ai->useSpeedDown = false;
         },
         0.0f, false, false},
    };
    for (const Case& c : cases) {
        RiderFixture f;
        c.prepare(f);
        f.bike->speed = 100.0f;
        f.begin(1, 10);
        f.frame();
        f.at(2, {0.0f, 0.0f, 1.0f});
        f.frame();
        EXPECT_EQ(f.ai->currentIndex, 3) << c.what;
        EXPECT_EQ(f.bike->intent.throttle, c.accel) << c.what;
        EXPECT_EQ(f.ai->forcedIncrease, c.boost) << c.what;
        EXPECT_EQ(f.ai->forcedDecrease, c.brake) << c.what;
        if (c.accel == 0.0f) {
            f.frame();
            EXPECT_EQ(f.bike->intent.throttle, 1.0f) << c.what << ": the cut lasts one frame";
        }
    }
}

TEST(AiPath, ATargetLeftFarBehindTurnsTheRiderRoundOnFullLock) {
    for (float side : {-1.0f, 1.0f}) {
        RiderFixture f;
        f.bike->speed = 100.0f;
        f.begin(1, 10);
        f.frame();
        ASSERT_EQ(f.ai->currentIndex, 2);
        f.at(2, {3.0f * side, 0.0f, 15.0f});  // overshot Node_2 by more than maxLeavableDist
        f.frame();
        EXPECT_EQ(f.ai->currentIndex, 2) << side;
        EXPECT_EQ(f.bike->intent.steer, -side) << "steers back towards the node";
        EXPECT_EQ(f.ai->crawlResets + f.ai->fallResets, 0) << side;
    }
}

TEST(AiPath, BoostHoldsThrottleThroughNodesUntilTheBikeSlows) {
    RiderFixture f;
    f.settings->Steer_Less_2 = 0.0f;  // without the boost it would brake everywhere
    f.speedNode(2, Increase);
    f.bike->speed = 150.0f;
    f.begin(1, 10);
    f.frame();
    EXPECT_EQ(f.bike->intent.throttle, -1.0f);
    for (int i = 2; i <= 5; ++i) {
        f.at(i);
        f.frame();
        EXPECT_EQ(f.bike->intent.throttle, 1.0f) << "node " << i;
        f.frame(10);
        EXPECT_EQ(f.bike->intent.throttle, 1.0f) << "after node " << i;
    }
    f.bike->speed = 22.0f;  // a tenth of the allowed 220 clears every order
    f.frame();
    EXPECT_FALSE(f.ai->forcedIncrease);
    f.bike->speed = 150.0f;
    f.frame();
    EXPECT_EQ(f.bike->intent.throttle, -1.0f);
}

TEST(AiBrake, FirstReleaseToFinishClearsTheBrake) {
    RiderFixture f;
    f.ai->enablePositionLogging = true;
    f.speedNode(2, Decrease, 2.0f);
    f.speedNode(3, Decrease, 0.5f);
    f.bike->speed = 100.0f;
    f.begin(1, 10);
    f.frame();
    f.at(2);
    f.frame();
    EXPECT_TRUE(f.ai->forcedDecrease);
    f.run(0.2f);
    f.at(3);
    f.frame();
    EXPECT_EQ(f.bike->intent.throttle, -1.0f);
    f.run(0.45f);
    EXPECT_TRUE(f.ai->forcedDecrease);
    f.run(0.1f);
    EXPECT_FALSE(f.ai->forcedDecrease);  // 0.55 s after the second order, 1.4 s before the first ends
    EXPECT_EQ(f.bike->intent.throttle, 1.0f);
    EXPECT_EQ(f.count("Break applied for 2s"), 1);
    EXPECT_EQ(f.count("Break applied for 0.5s"), 1);
}

TEST(AiBrake, AResetEndsThePendingReleaseAndSlowingClearsTheBrake) {
    RiderFixture f;
    f.speedNode(2, Decrease, 0.5f);
    f.bike->speed = 100.0f;
    f.begin(1, 10);
    f.frame();
    f.at(2);
    f.frame();
    ASSERT_TRUE(f.ai->forcedDecrease);
    ASSERT_TRUE(f.ai->ResetPosition(ResetCause::Crawl));
    // Twice the brake time passes without a release, because the reset dropped it. What ends the
    // brake now is the speed: 20 is below a tenth of the allowed 220.
    f.run(1.0f);
    EXPECT_TRUE(f.ai->forcedDecrease);
    f.bike->speed = 20.0f;
    f.frame();
    EXPECT_FALSE(f.ai->forcedDecrease);
}

TEST(AiReset, CrawlResetPutsRiderBeforeTargetAndASecondOneNodeFurther) {
    RiderFixture f;
    f.begin(1, 10);  // waitTime 2 s; the bike stands still
    f.frame();
    ASSERT_EQ(f.ai->currentIndex, 2);
    f.run(1.9f);
    EXPECT_EQ(f.ai->crawlResets, 0);
    f.run(0.2f);
    EXPECT_EQ(f.ai->crawlResets, 1);
    EXPECT_EQ(f.ai->currentIndex, 2);
    expectNear(f.rider->position(), f.nodes[1]->position() + kUp);
    expectNear(f.rider->forward(), {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(f.bike->intent.throttle, 1.0f);
    EXPECT_EQ(f.count("We resetted AI coz it was stuck at a point too long!"), 1);
    EXPECT_EQ(f.count("Had to increase the current index coz AI was getting spawned again and again at the same point"),
              0);
    f.run(2.05f);
    EXPECT_EQ(f.ai->crawlResets, 2);
    EXPECT_EQ(f.ai->currentIndex, 3);
    expectNear(f.rider->position(), f.nodes[2]->position() + kUp);
    EXPECT_EQ(f.count("Had to increase the current index coz AI was getting spawned again and again at the same point"),
              1);
}

TEST(AiReset, ReverseResetDropsTwoNodesBeforeTheTarget) {
    RiderFixture f;
    f.bike->speed = 100.0f;
    f.begin(8, 2);
    f.frame();
    ASSERT_EQ(f.ai->currentIndex, 8);  // aiming at Node_7
    ASSERT_TRUE(f.ai->ResetPosition(ResetCause::Crawl));
    // In reverse the reset uses node currentIndex + 1. With index 8 that is Node_9, two before the
    // target Node_7, where a forward reset lands one before its target.
    expectNear(f.rider->position(), f.nodes[9]->position() + kUp);
    expectNear(f.rider->forward(), {0.0f, 0.0f, -1.0f});
}

TEST(AiReset, FallenRiderIsPutBackInTheSameFrameWhateverItsSpeed) {
    RiderFixture f;
    f.bike->speed = 150.0f;
    f.begin(1, 10);
    f.frame();
    // The drop limit is inclusive. The 6 m of distance along the path keep the node out of reach,
    // and the speed rules out a crawl reset.
    f.at(2, {0.0f, -5.0f, -6.0f});  // exactly fallDistance below the target
    f.frame();
    EXPECT_EQ(f.ai->fallResets, 1);
    EXPECT_EQ(f.ai->crawlResets, 0);
    expectNear(f.rider->position(), f.nodes[1]->position() + kUp);
}

// A right angle ahead that the bike could not take at its speed: the rider brakes for it on
// the straight before it, and rides on once slow enough; on a straight path it keeps the
// throttle open.
TEST(AiBrake, ARiderBrakesOnTheStraightForABendItCouldNotTakeAtItsSpeed) {
    for (const bool bend : {false, true}) {
        RiderFixture f;
        if (bend)
            for (int i = 6; i < 12; ++i) f.nodes[static_cast<std::size_t>(i)]->setPosition({10.0f * (i - 5), 0.0f, 50.0f});
        f.bike->speed = 150.0f;  // 56 m/s, 40 m before a bend of 14 m radius
        f.begin(1, 11);
        f.frame();
        EXPECT_EQ(f.bike->intent.throttle, bend ? -1.0f : 1.0f) << (bend ? "bend" : "straight");
        f.bike->speed = 60.0f;
        f.frame();
        EXPECT_EQ(f.bike->intent.throttle, 1.0f) << (bend ? "bend" : "straight");
    }
}

// High over a jump a rider is flying, not fallen; as high on the ground it is lost.
TEST(AiReset, ARiderHighAboveItsTargetIsPutBackOnlyOnTheGround) {
    RiderFixture f;
    f.bike->speed = 150.0f;
    f.begin(1, 10);
    f.frame();
    f.bike->grounded = false;
    f.at(2, {0.0f, 9.0f, -6.0f});
    f.frame();
    EXPECT_EQ(f.ai->fallResets, 0);
    f.bike->grounded = true;
    f.frame();
    EXPECT_EQ(f.ai->fallResets, 1);
}

// Past the finish the rider brakes straight on to walking pace and then lets the bike roll
// (a brake held at rest would engage reverse).
TEST(AiRace, CompletesAtEndIndexAndThenBrakesStraightToAHalt) {
    RiderFixture f;
    f.bike->speed = 100.0f;
    f.begin(1, 3);
    f.frame();
    f.at(2);
    f.frame();  // rides through Node_2 = endIndex - 1, its last target
    EXPECT_EQ(f.ai->currentIndex, 3);
    EXPECT_FALSE(f.ai->completedRace);
    f.bike->intent.steer = -0.3f;
    f.frame(5);
    EXPECT_TRUE(f.ai->completedRace);
    EXPECT_EQ(f.bike->intent.throttle, -1.0f);
    EXPECT_EQ(f.bike->intent.steer, 0.0f);
    f.bike->speed = 4.0f;
    f.frame();
    EXPECT_EQ(f.bike->intent.throttle, 0.0f);
}

TEST(AiRace, EqualStartAndEndCompleteInTheFirstFrameWithoutThrottle) {
    RiderFixture f;
    f.begin(4, 4);
    f.frame();
    EXPECT_FALSE(f.ai->reverseRace);
    EXPECT_TRUE(f.ai->completedRace);
    EXPECT_EQ(f.bike->intent.throttle, 0.0f);
}

TEST(AiRace, WaitsForTheStartSignal) {
    RiderFixture f;
    f.begin(1, 10);
    f.ai->startRacing = false;
    f.run(5.0f);
    EXPECT_EQ(f.ai->currentIndex, 1);
    EXPECT_EQ(f.ai->crawlResets, 0);
    EXPECT_EQ(f.bike->intent.throttle, 0.0f);
}

TEST(AiBrokenData, SkipsTheFrameAndLogsTheFaultOnce) {
    struct Case {
        const char* what;
        int start, end;
        std::function<void(RiderFixture&)> before;  // before set-up
        std::function<void(RiderFixture&)> during;  // every racing frame
    };
    auto none = [](RiderFixture&) {};
    // The rider is carried from node to node, as far as the path goes.
    auto carry = [](RiderFixture& f) { f.at(std::min(f.ai->currentIndex, 11)); };
    const Case cases[] = {
        {"start outside the path", 40, 50, none, none},
        {"negative start", -3, 5, none, none},
        {"Skill 0", 1, 10, [](RiderFixture& f) { f.ai->Skill = 0; }, none},
        {"Skill beyond the table", 1, 10, [](RiderFixture& f) { f.ai->Skill = 2; }, none},
        {"no path", 1, 10, [](RiderFixture& f) { f.ai->myPath.reset(); }, none},
        {"no settings", 1, 10, [](RiderFixture& f) { f.world.destroy(f.settings); }, none},
        {"malformed name", 1, 10, [](RiderFixture& f) { f.nodes[2]->setName("Node_2b"); }, carry},
        {"foreign name", 1, 10, [](RiderFixture& f) { f.nodes[2]->setName("Knot_2"); }, carry},
        {"name past the last index", 1, 10, [](RiderFixture& f) { f.nodes[2]->setName("Node_2147483647"); }, carry},
        {"end beyond the path", 9, 30, none, carry},
        {"reverse end below zero", 2, -5, none, [](RiderFixture& f) { f.at(std::max(f.ai->currentIndex - 1, 0)); }},
    };
    for (const Case& c : cases) {
        RiderFixture f;
        f.bike->speed = 100.0f;
        c.before(f);
        f.world.tick(RiderFixture::kFrame);  // a destroyed settings record is gone by now
        f.begin(c.start, c.end);
        for (int i = 0; i < 120; ++i) {
            c.during(f);
            f.frame();
        }
        // Once faulted, the driver writes nothing more: the bike keeps what it had.
        f.bike->setThrottle(0.42f);
        for (int i = 0; i < 30; ++i) {
            c.during(f);
            f.frame();
        }
        EXPECT_TRUE(f.ai->hasFault()) << c.what;
        EXPECT_EQ(f.errors.size(), 1u) << c.what;
        EXPECT_EQ(f.bike->intent.throttle, 0.42f) << c.what;
        EXPECT_FALSE(f.ai->completedRace) << c.what;
    }
}

TEST(AiBrokenData, AResetThatWouldLeaveThePathChangesNothing) {
    RiderFixture f(4);
    f.bike->speed = 100.0f;
    f.begin(0, 3);
    f.frame();
    f.ai->currentIndex = 0;  // a forward reset at index 0 would drop the rider on Node_-1
    // Differs from the index 0, so this is no repeated reset; that it stays 5 shows that a refused
    // reset records nothing.
    f.ai->lastCurrentIndex = 5;
    EXPECT_FALSE(f.ai->ResetPosition(ResetCause::Fall));
    EXPECT_EQ(f.ai->fallResets, 0);
    EXPECT_EQ(f.ai->lastCurrentIndex, 5);
    EXPECT_EQ(f.errors.size(), 1u);
    // A refused reset must not leave the rider switched off.
    EXPECT_TRUE(f.rider->activeSelf());
}

// A rider given the race's traffic brakes for a slower bike close ahead on its line and swerves
// to pass it, on the side its path turns to (on a straight, away from the bike); a bike on the
// next line, behind it or far ahead changes nothing, and neither does any bike for a rider
// without the traffic.
TEST(AiTraffic, ARiderWithTheTrafficKeepsClearOfTheBikeAheadOnItsLine) {
    struct Case {
        const char* what;
        bool traffic;
        glm::vec3 other;  // from the rider, which faces +z
        float otherSpeed;
        float throttle;  // 0: as with no bike about
        float steer;     // sign
        float pathSteer = 0.0f;  // the path's steer (negative: turning left)
    };
    const Case cases[] = {
        {"slower bike ahead, no traffic", false, {0.3f, 0.0f, 6.0f}, 20.0f, 0.0f, 0.0f},
        {"slower bike ahead, right of the line", true, {0.3f, 0.0f, 6.0f}, 20.0f, -1.0f, -1.0f},
        {"as fast a bike ahead, left of the line", true, {-0.3f, 0.0f, 6.0f}, 100.0f, 0.0f, 1.0f},
        {"slower bike on the next line", true, {2.0f, 0.0f, 6.0f}, 20.0f, 0.0f, 0.0f},
        {"slower bike behind", true, {0.0f, 0.0f, -6.0f}, 20.0f, 0.0f, 0.0f},
        {"slower bike far ahead", true, {0.0f, 0.0f, 40.0f}, 20.0f, 0.0f, 0.0f},
        {"slower bike ahead left of the line, the path turning left", true, {-0.3f, 0.0f, 6.0f}, 20.0f, -1.0f, -1.0f,
         -0.3f},
    };
    const auto ride = [](const Case* c) {
        RiderFixture f(20);
        engine::Node* other = f.world.createNode("Other");
        auto* otherBike = other->addComponent<BikeControl>();
        other->setActive(c != nullptr);
        auto traffic = std::make_shared<RaceTraffic>();
        traffic->bikes = {f.bike, otherBike};
        if (c && c->traffic) f.ai->traffic = traffic;
        f.bike->speed = 100.0f;  // 37 m/s
        f.begin(1, 19);
        if (c) {
            otherBike->speed = c->otherSpeed;
            other->setPosition(f.rider->position() + c->other);
            f.bike->intent.steer = c->pathSteer;  // as the last frame left it (this frame writes none)
        }
        f.frame();
        return std::pair{f.bike->intent.throttle, f.bike->intent.steer};
    };
    const auto [freeThrottle, freeSteer] = ride(nullptr);
    EXPECT_EQ(freeThrottle, 1.0f);
    EXPECT_EQ(freeSteer, 0.0f);
    for (const Case& c : cases) {
        const auto [throttle, steer] = ride(&c);
        EXPECT_EQ(throttle, c.throttle != 0.0f ? c.throttle : freeThrottle) << c.what;
        const float swerve = steer - c.pathSteer;
        EXPECT_EQ(swerve > 0.0f ? 1.0f : swerve < 0.0f ? -1.0f : 0.0f, c.steer) << c.what;
    }
}

}  // namespace
