/*
 * Plays the garage rider's idle picker against a real animator, stepping a small world frame by
 * frame. The picker writes a number into RiderAnimation while the animator rests, the controller
 * leaves rest for the state with that number, and the clip's end brings it back. The tests
 * overwrite the number between frames, which shows whether the picker wrote again, and wait for
 * state changes before checking what played.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "career/rider_idles_garage.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/animator_system.h"
#include "engine/node.h"
#include "engine/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A rest state and six short idles that each play once and return to rest.
std::shared_ptr<engine::AnimatorController> idles() {
    const auto clip = [](const std::string& name) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        c->length = 0.2f;
        return c;
    };
    auto c = std::make_shared<engine::AnimatorController>();
    c->addParameter("RiderAnimation", engine::ParameterType::Int);
    c->addState("No_Animation", clip("No_Animation"));
    for (int k = 0; k < 6; ++k) {
        const std::string name = "Idle_" + std::to_string(k);
        // No_Animation was added first, so front() is the rest state. Only 0 to 5 match a
        // transition here; with -1 or 99 the rider stays at rest.
        c->states.front()
            .addTransition(name)
            .when("RiderAnimation", engine::ConditionMode::Equals, static_cast<float>(k))
            .hasExitTime = true;
        c->addState(name, clip(name)).addTransition("No_Animation").hasExitTime = true;
    }
    return c;
}

struct Rider {
    // The system is built from the world, so world has to stay declared above it.
    engine::World world;
    engine::AnimatorSystem system{world};
    engine::Animator* animator = nullptr;
    Rider_Idles_Garage* idle = nullptr;

    Rider() {
        engine::Node* n = world.createNode("Rider");
        animator = n->addComponent<engine::Animator>();
        animator->setController(idles());
        idle = n->addComponent<Rider_Idles_Garage>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    // Frames until the animator is (or is no longer) at rest.
    void until(bool resting) {
        // Gives up after 120 frames, two seconds against clips of 0.2, without failing, so callers
        // check the state themselves.
        for (int i = 0; i < 120 && animator->isInState("No_Animation") != resting; ++i) world.tick(kFrame);
    }
};

TEST(RiderIdles, EachReturnToRestPicksOneNewIdle) {
    Rider r;
    r.frames(2);
    ASSERT_TRUE(r.animator->isInState("No_Animation"));
    EXPECT_TRUE(r.idle->calledOnce);
    const int first = r.animator->getInt("RiderAnimation");
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 5);
    r.animator->setInt("RiderAnimation", 3);  // staying at rest picks nothing new
    r.frames(1);
    EXPECT_EQ(r.animator->getInt("RiderAnimation"), 3);

    r.until(false);
    EXPECT_TRUE(r.animator->isInState("Idle_3"));
    r.frames(1);
    EXPECT_FALSE(r.idle->calledOnce);
    r.animator->setInt("RiderAnimation", 99);
    r.until(true);
    r.frames(1);
    EXPECT_TRUE(r.idle->calledOnce);
    EXPECT_NE(r.animator->getInt("RiderAnimation"), 99);  // a fresh pick on the way back
}

TEST(RiderIdles, ResetPlaysIdleZeroNextAndStopHoldsTheRiderStill) {
    Rider r;
    r.frames(2);
    r.until(false);
    r.idle->ForceResetAnimation();
    r.frames(1);
    EXPECT_TRUE(r.animator->isInState("No_Animation"));
    EXPECT_EQ(r.animator->getInt("RiderAnimation"), 0);
    r.until(false);
    EXPECT_TRUE(r.animator->isInState("Idle_0"));

    r.idle->ForcedStopAnimation();
    // A second covers five clip lengths, enough for another idle to show if the stop did not hold.
    r.frames(60);
    EXPECT_TRUE(r.animator->isInState("No_Animation"));
    EXPECT_EQ(r.animator->getInt("RiderAnimation"), -1);
}

}  // namespace
