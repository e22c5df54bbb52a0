/*
 * These tests run coroutines and delayed calls on a component and drive them by ticking a world in
 * 1/60 s frames. Waits and delays count scaled time, so the expected frame counts depend on the
 * time scale. Coroutines record their progress in the component's log, while delayed calls raise
 * local counters. Both end with their owner, which the tests on stopping and cancelling check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

using engine::Routine;
using engine::World;

namespace {

// The log outlives each routine run on this component, so a test can see how far a routine got
// after it has finished or been stopped.
struct Owner : engine::Component {
    std::vector<std::string> log;

    Routine countdown() {
        log.push_back("3");
        co_await engine::WaitForSeconds{1.0f};
        log.push_back("2");
        co_await engine::WaitForSeconds{1.0f};
        log.push_back("GO");
    }
    Routine frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame " + std::to_string(i));
            co_await engine::nextFrame();
        }
    }
    Routine parent() {
        log.push_back("parent in");
        // Awaiting another routine suspends this one until the inner one has finished, so "parent
        // out" must follow "GO".
        co_await countdown();
        log.push_back("parent out");
    }
};

// Advances the world by whole 1/60 s frames until the scaled clock reaches t.
void runUntil(World& w, double t) {
    while (w.time().time() + 1e-9 < t) w.tick(1.0f / 60.0f);
}

}  // namespace

TEST(Routines, RunToFirstWaitAtOnceThenWaitScaledSeconds) {
    World world;
    auto* o = world.createNode("n")->addComponent<Owner>();
    o->startRoutine(o->countdown());
    // No tick has run yet, so "3" shows that starting a routine runs it up to its first wait at
    // once.
    EXPECT_EQ(o->log, (std::vector<std::string>{"3"}));
    runUntil(world, 0.98);
    EXPECT_EQ(o->log.size(), 1u);
    runUntil(world, 1.01);
    EXPECT_EQ(o->log.size(), 2u);
    runUntil(world, 2.01);
    EXPECT_EQ(o->log.back(), "GO");
}

TEST(Routines, ScaledWaitsStretchWithTheTimeScale) {
    World world;
    world.time().timeScale = 0.25f;
    auto* o = world.createNode("n")->addComponent<Owner>();
    o->startRoutine(o->countdown());
    for (int i = 0; i < 230; ++i) world.tick(1.0f / 60.0f);  // 3.83 s real, 0.96 s scaled
    EXPECT_EQ(o->log.size(), 1u);
    // Together that is 250 frames, or 4.17 s real and 1.04 s scaled, just past the first wait.
    for (int i = 0; i < 20; ++i) world.tick(1.0f / 60.0f);
    EXPECT_EQ(o->log.size(), 2u);
}

TEST(Routines, OneStepPerFrameAndNestedRoutines) {
    World world;
    auto* o = world.createNode("n")->addComponent<Owner>();
    o->startRoutine(o->frames());
    world.tick(1.0f / 60.0f);
    // The first entry comes from the start and the second from the single tick.
    EXPECT_EQ(o->log, (std::vector<std::string>{"frame 0", "frame 1"}));

    // The first routine still has "frame 2" to log on a later tick, so the next comparison is made
    // before ticking again.
    o->log.clear();
    o->startRoutine(o->parent());
    EXPECT_EQ(o->log, (std::vector<std::string>{"parent in", "3"}));
    runUntil(world, 2.1);
    // The extra frame leaves room for the parent to resume in the frame after its inner routine
    // ends.
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(o->log.back(), "parent out");
}

TEST(Routines, StoppedByDeactivationDestructionOrRequest) {
    World world;
    engine::Node* a = world.createNode("a");
    auto* oa = a->addComponent<Owner>();
    auto* ob = world.createNode("b")->addComponent<Owner>();
    auto* oc = world.createNode("c")->addComponent<Owner>();
    oa->startRoutine(oa->countdown());
    ob->startRoutine(ob->countdown());
    const auto id = oc->startRoutine(oc->countdown());
    EXPECT_EQ(world.scheduler().routineCount(), 3u);

    // Each owner loses its routine in a different way: a is switched off, b is destroyed, and c
    // stops its routine by the id it got at the start.
    a->setActive(false);
    world.destroy(&ob->node());
    oc->stopRoutine(id);
    world.tick(1.0f / 60.0f);
    a->setActive(true);  // a stopped routine does not come back
    runUntil(world, 2.5);
    // One entry means that only the "3" from the start was logged. The log of ob is not read,
    // because its node has been destroyed.
    EXPECT_EQ(oa->log.size(), 1u);
    EXPECT_EQ(oc->log.size(), 1u);
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST(DelayedCalls, ByNameAndByClosureInScaledTime) {
    World world;
    world.time().timeScale = 0.5f;
    auto* o = world.createNode("n")->addComponent<Owner>();
    int named = 0, closure = 0;
    o->registerInvokable("LoadNext", [&] { ++named; });
    o->invoke("LoadNext", 0.5f);
    o->invoke([&] { ++closure; }, 1.0f);
    EXPECT_TRUE(o->isInvoking("LoadNext"));

    for (int i = 0; i < 59; ++i) world.tick(1.0f / 60.0f);  // 0.49 s scaled
    EXPECT_EQ(named, 0);
    // 61 frames at half speed make 0.508 s scaled, just past the delay of 0.5.
    for (int i = 0; i < 2; ++i) world.tick(1.0f / 60.0f);
    EXPECT_EQ(named, 1);
    // A one-shot call is no longer pending once it has run.
    EXPECT_FALSE(o->isInvoking("LoadNext"));
    runUntil(world, 1.01);
    EXPECT_EQ(closure, 1);
}

TEST(DelayedCalls, CancelRepeatAndOwnerDestroyed) {
    World world;
    auto* o = world.createNode("n")->addComponent<Owner>();
    auto* gone = world.createNode("gone")->addComponent<Owner>();
    int ticks = 0, cancelled = 0, orphan = 0;
    o->registerInvokable("Tick", [&] { ++ticks; });
    o->registerInvokable("Never", [&] { ++cancelled; });
    // Both owners use the same name with separate counters, so a failed cancel and a call that
    // outlives its owner can be told apart.
    gone->registerInvokable("Never", [&] { ++orphan; });
    o->invokeRepeating("Tick", 0.1f, 0.25f);
    o->invoke("Never", 0.2f);
    gone->invoke("Never", 0.2f);
    o->cancelInvoke("Never");
    world.destroy(&gone->node());
    runUntil(world, 1.0);
    // The next repeat would be due at 1.1, after the run ends.
    EXPECT_EQ(ticks, 4);  // 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(orphan, 0);
}
