/*
 * Drives an Animator through small hand-built controllers and checks what reaches the scene: node
 * position, scale and active flag, image alpha, events and log lines. The fixture owns a world
 * with an AnimatorSystem attached, and time passes only when run() ticks that world, so a test
 * sets a state, parameter or flag first and then runs long enough for it to show. Clips address
 * nodes by name below the animator's node, which is why the node names in the constructor and in
 * the clips must agree. One track test at the top needs no world at all.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_system.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimatorController;
using engine::ConditionMode;
using engine::Interpolation;
using engine::ParameterType;
using glm::vec3;

// The keys are 1 at time 0, 2 at time 1 and 1 at time 2. Smooth at 0.25 gives 3 * 0.25^2 - 2 *
// 0.25^3 = 0.15625 of the way from 1 to 2, hence 1.15625. Step keeps the earlier key until the
// next one is reached exactly, so 0.99 still reads 1 while 1.0 reads 2. Times -1 and 9 take the
// first and last key's value.
TEST(AnimationTrack, SamplesByInterpolationAndHoldsOutsideItsKeys) {
    struct Case {
        Interpolation mode;
        float time;
        float expected;
    } cases[] = {
        {Interpolation::Linear, 0.25f, 1.25f},    {Interpolation::Linear, 1.5f, 1.5f},
        {Interpolation::Step, 0.99f, 1.0f},       {Interpolation::Step, 1.0f, 2.0f},
        {Interpolation::Smooth, 0.25f, 1.15625f}, {Interpolation::Smooth, 0.5f, 1.5f},
        {Interpolation::Linear, -1.0f, 1.0f},     {Interpolation::Linear, 9.0f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.mode) << " at " << k.time);
        engine::AnimationTrack t;
        t.interpolation = k.mode;
        t.key(2.0f, 1.0f).key(0.0f, 1.0f).key(1.0f, 2.0f);  // keys sort themselves
        EXPECT_NEAR(t.sample(k.time).x, k.expected, 1e-5f);
    }
}

// Members are destroyed in reverse order, so the system goes before the world it refers to. The
// node and component pointers are borrowed from the world and are not deleted here.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // The sink captures this and writes to logged, so the destructor has to replace it before
        // the members are destroyed; otherwise a later log line would write into a dead vector.
        engine::log::setSink([this](engine::log::Level, std::string_view line) { logged.emplace_back(line); });
        root = world.createNode("Results");
        panel = world.createNode("Page2", root);
        panel->addComponent<engine::RectTransform>();
        image = panel->addComponent<engine::Image>();
        // The method that clip events call by name is registered on a component of the same node
        // as the animator.
        events = root->addComponent<engine::Component>();
        events->registerInvokable("StopShowingCanvas", [this] { ++stops; });
        animator = root->addComponent<engine::Animator>();
    }
    ~AnimatorTest() override { engine::log::setSink({}); }

    // "Idle" holds still; "Game_Complete_UI" slides the second page in from x 800 to 0 over
    // one second while fading it in, and calls StopShowingCanvas at 0.5 s.
    std::shared_ptr<AnimatorController> resultsController() {
        // The order of addState matters to callers: Idle is index 0 and is where the animator
        // starts, and the slide state is index 1, which the transition test uses to add an exit.
        // The clip gets no explicit length, so its last key at 1 s sets it, and normalized time
        // equals seconds.
        auto slide = std::make_shared<AnimationClip>();
        slide->name = "slide";
        slide->addTrack("Page2", AnimatedProperty::AnchoredPosition).key(0, glm::vec2(800, 0)).key(1, glm::vec2(0, 0));
        slide->addTrack("Page2", AnimatedProperty::Alpha).key(0, 0.0f).key(1, 1.0f);
        slide->addEvent(0.5f, "StopShowingCanvas");
        auto c = std::make_shared<AnimatorController>();
        c->addParameter("next", ParameterType::Trigger);
        c->addParameter("speed", ParameterType::Float);
        c->addState("Idle");
        c->addState("Game_Complete_UI", slide);
        c->states[0].addTransition("Game_Complete_UI").when("next", ConditionMode::If);
        return c;
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest step count, so a product such as 0.9 * 50 that lands
        // just under 45 in floating point is not cut to 44 steps.
        for (int i = 0, n = static_cast<int>(seconds * 50.0f + 0.5f); i < n; ++i) world.tick(0.02f);
    }
    float x() const { return panel->localPosition().x; }

    engine::World world;
    engine::AnimatorSystem system{world};
    engine::Node* root = nullptr;
    engine::Node* panel = nullptr;
    engine::Image* image = nullptr;
    engine::Component* events = nullptr;
    engine::Animator* animator = nullptr;
    int stops = 0;
    std::vector<std::string> logged;
};

namespace {
// Counts callbacks only; it must sit on the animator's own node, and ikPass must be on, for the
// test to see them.
struct IkCounter : engine::Component {
    int passes = 0;
    void onAnimatorIK(int) override { ++passes; }
};
}  // namespace

TEST_F(AnimatorTest, PlaysStatesAndWritesTheirPoseAtTheRightTimes) {
    animator->setController(resultsController());
    auto* ik = root->addComponent<IkCounter>();
    animator->ikPass = true;
    run(0.1f);
    EXPECT_EQ(ik->passes, 5);  // one inverse-kinematics moment per step, after the pose
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->play("Game_Complete_UI");
    // 12 steps of 0.02 s reach 0.24, so x has covered 24 % of the way from 800 to 0 and stands at
    // 608, and alpha is 0.24.
    run(0.24f);
    EXPECT_EQ(animator->currentStateName(), "Game_Complete_UI");
    EXPECT_NEAR(animator->normalizedTime(), 0.24f, 1e-4f);
    EXPECT_NEAR(x(), 800 * 0.76f, 1e-2f);
    EXPECT_NEAR(image->colour.a, 0.24f, 1e-4f);
    run(2.0f);  // not looping: holds the last pose, time keeps counting
    EXPECT_NEAR(x(), 0.0f, 1e-4f);
    EXPECT_GT(animator->normalizedTime(), 2.0f);
    EXPECT_EQ(stops, 1);  // the event fired once

    animator->play("Game_Complete_UI", 0.5f);  // restart half-way: the event there is due again
    run(0.02f);
    EXPECT_EQ(stops, 2);
    // An unknown state name leaves the current state alone and writes a log line that contains the
    // name.
    animator->play("Nowhere");
    EXPECT_EQ(animator->currentStateName(), "Game_Complete_UI");
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("Nowhere"), std::string::npos);
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndExitTimes) {
    auto c = resultsController();
    c->addState("Hidden");
    c->states[1].addTransition("Hidden").hasExitTime = true;  // leaves when the slide ends
    animator->setController(c);
    run(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->setTrigger("next");
    EXPECT_TRUE(animator->getBool("next"));
    run(0.02f);
    EXPECT_EQ(animator->currentStateName(), "Game_Complete_UI");
    EXPECT_FALSE(animator->getBool("next"));  // the transition used the trigger up
    // The slide has then played for about 0.92 s, short of its end at 1 s; the next 0.2 s carries
    // it past and the exit is taken.
    run(0.9f);
    EXPECT_EQ(animator->currentStateName(), "Game_Complete_UI");
    run(0.2f);
    EXPECT_EQ(animator->currentStateName(), "Hidden");

    // Conditions on numbers, from any state, as a rider's "speed" would drive them.
    c->addParameter("grounded", ParameterType::Bool, 1.0f);
    c->addState("Air");
    c->addAnyStateTransition("Air").when("grounded", ConditionMode::IfNot).when("speed", ConditionMode::Greater, 5);
    // Setting the controller again starts over in Idle and picks up the parameter and state just
    // added. Speed is set afterwards, on the fresh parameter values.
    animator->setController(c);
    animator->setFloat("speed", 10);
    // Both conditions must hold: 10 is greater than 5, but grounded starts as true, so IfNot
    // blocks the transition until it is cleared.
    run(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");  // still grounded
    animator->setBool("grounded", false);
    run(0.02f);
    EXPECT_EQ(animator->currentStateName(), "Air");
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerPass) {
    auto pulse = std::make_shared<AnimationClip>();
    pulse->loop = true;
    pulse->length = 1.0f;
    // The empty path means the animator's own node, so the scale is read from root. At 2.5 s the
    // third pass is at 0.5, where the key is 2.
    pulse->addTrack("", AnimatedProperty::LocalScale).key(0, vec3(1)).key(0.5f, vec3(2)).key(1, vec3(1));
    pulse->addEvent(0.0f, "StopShowingCanvas");
    auto c = std::make_shared<AnimatorController>();
    c->addState("3D_Canvas", pulse);
    animator->setController(c);
    run(2.5f);  // passes start at 0, 1 and 2
    EXPECT_EQ(stops, 3);
    EXPECT_NEAR(root->localScale().x, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledHoldsItsPoseAndScaledTimeFollowsTheTimeScale) {
    animator->setController(resultsController());
    animator->play("Game_Complete_UI");
    run(0.2f);
    // After 0.2 s x is 640. The disabled 0.5 s must add nothing, so 0.2 s more gives 480 rather
    // than a jump to the end.
    const float held = x();
    animator->setEnabled(false);
    run(0.5f);
    EXPECT_EQ(x(), held);
    animator->setEnabled(true);
    run(0.2f);
    EXPECT_NEAR(x(), 800 * 0.6f, 1e-2f);  // carries on from where it stopped

    world.time().timeScale = 0.0f;  // the pause menu
    run(0.2f);
    EXPECT_NEAR(x(), 800 * 0.6f, 1e-2f);
    // Unscaled mode moves on although the time scale is still 0, bringing the clip to 0.6 s and x
    // to 320.
    animator->updateMode = engine::AnimatorUpdateMode::Unscaled;
    run(0.2f);
    EXPECT_NEAR(x(), 800 * 0.4f, 1e-2f);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPosesAndNodesCanBeSwitched) {
    auto left = std::make_shared<AnimationClip>();
    left->addTrack("Page2", AnimatedProperty::AnchoredPosition).key(0, glm::vec2(-100, 0));
    left->addTrack("Page2", AnimatedProperty::Active).key(0, 1.0f);
    auto right = std::make_shared<AnimationClip>();
    right->addTrack("Page2", AnimatedProperty::AnchoredPosition).key(0, glm::vec2(100, 0));
    right->addTrack("Page2", AnimatedProperty::Active).key(0, 1.0f).key(0.5f, 0.0f);
    auto c = std::make_shared<AnimatorController>();
    c->addState("Left", left);
    c->addState("Right", right);
    animator->setController(c);
    run(0.02f);
    EXPECT_NEAR(x(), -100, 1e-3f);
    animator->crossFade("Right", 1.0f);
    // Half-way through the fade both poses weigh the same: 0.5 * -100 + 0.5 * 100 = 0. The Left
    // clip still says active, so the inactive panel can only come from Right's key at 0.5.
    run(0.5f);
    EXPECT_TRUE(animator->inTransition());
    EXPECT_NEAR(x(), 0, 1e-2f);
    EXPECT_FALSE(panel->activeSelf());  // switching follows the new state at once
    run(0.6f);
    EXPECT_FALSE(animator->inTransition());
    EXPECT_EQ(animator->currentStateName(), "Right");
    EXPECT_NEAR(x(), 100, 1e-3f);
}

TEST_F(AnimatorTest, ControllerMistakesAreReported) {
    auto c = std::make_shared<AnimatorController>();
    c->addParameter("right", ParameterType::Float);
    c->addState("Ride").addTransition("Crash").when("right", ConditionMode::If);
    // The target state and the condition each give one entry, in that order: Crash was never
    // added, and If does not fit a Float parameter.
    const auto problems = c->problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("unknown state 'Crash'"), std::string::npos);
    EXPECT_NE(problems[1].find("'right'"), std::string::npos);
    // The controller is still accepted, and each problem becomes one log line, so later counts
    // start from 2.
    animator->setController(c);
    EXPECT_EQ(logged.size(), 2u);
    animator->setBool("right", true);  // wrong type: logged once, ignored
    animator->setBool("right", true);
    EXPECT_EQ(logged.size(), 3u);
    EXPECT_EQ(animator->getFloat("right"), 0.0f);
}
