/*
 * Records the moments a component receives and compares the journal with the exact order expected.
 * World::tick adds scaled frame time to a store, spends it in whole 0.02 s steps of fixedUpdate
 * and physics, then runs update, the systems' afterUpdate and lateUpdate. Recorder and StepSystem
 * write into one journal, so the order between components and systems can be seen. Tests clear the
 * journal after setup to look at one stretch of frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/system.h"
#include "engine/world.h"
#include "recorder.h"

using engine::World;
using Journal = std::vector<std::string>;

namespace {

// Writes the engine's own work into the same journal as the components, so that physics can be
// placed after fixedUpdate and animation between update and lateUpdate. The journal must outlive
// it.
class StepSystem : public engine::System {
public:
    explicit StepSystem(Journal& j) : j_(j) {}
    void physicsStep(float) override { j_.push_back("physics"); }
    void afterUpdate() override { j_.push_back("animation"); }

private:
    Journal& j_;
};

// Copy of the journal with every entry equal to the given one dropped and the rest in order.
Journal without(const Journal& j, const std::string& entry) {
    Journal out;
    std::copy_if(j.begin(), j.end(), std::back_inserter(out), [&](auto& e) { return e != entry; });
    return out;
}

}  // namespace

TEST(Moments, CreationEnableStartThenFrames) {
    World world;
    Journal j;
    world.createNode("n")->addComponent<Recorder>(j, "");
    EXPECT_EQ(j, (Journal{"awake", "onEnable"}));
    j.clear();
    world.tick(1.0f / 60.0f);  // 0.0167 s: not yet a whole physics step
    EXPECT_EQ(j, (Journal{"start", "update", "lateUpdate"}));
}

// Over a run of frames the number of physics steps follows the scaled time; each step's
// fixedUpdate comes before the frame's update, and the order inside a frame never changes.
TEST(Moments, PhysicsStepsFollowTheTimeScale) {
    struct Case {
        float timeScale;
        float frame;
        int frames;
        std::vector<int> stepsPerFrame;
    };
    // Time left over after a step carries into the next frame. At 60 frames a second the store
    // reads 0.0167 (no step), 0.0333 (one step, 0.0133 left), 0.03 (one step, 0.01 left) and so
    // on. At half speed each frame adds 0.0083, so the third frame reaches 0.025 and steps first.
    const Case cases[] = {
        {1.0f, 1.0f / 60.0f, 6, {0, 1, 1, 1, 1, 1}},  // 0.0167 s frames against 0.02 s steps
        {1.0f, 0.1f, 2, {5, 5}},                      // a long frame: several steps
        {1.0f, 0.5f, 1, {5}},                         // a stall is cut to 0.1 s
        {0.5f, 1.0f / 60.0f, 6, {0, 0, 1, 0, 1, 0}},  // slow motion: a step every 2.4 frames
        {0.02f, 1.0f / 60.0f, 61, {}},                // pause: one step in 60 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timeScale " + std::to_string(c.timeScale) + ", frame " + std::to_string(c.frame));
        World world;
        Journal j;
        StepSystem system(j);
        world.addSystem(&system);
        world.time().timeScale = c.timeScale;
        world.createNode("n")->addComponent<Recorder>(j, "");
        // A frame of zero length gets start out of the way without putting any time in the store,
        // so the step counts begin from nothing.
        world.tick(0.0f);  // start runs in the first frame
        std::vector<int> steps;
        for (int f = 0; f < c.frames; ++f) {
            j.clear();
            world.tick(c.frame);
            const int fixed = static_cast<int>(std::count(j.begin(), j.end(), "fixedUpdate"));
            EXPECT_EQ(std::count(j.begin(), j.end(), "physics"), fixed);
            // The expected frame is built from the counted steps, so this compares order only; the
            // counts themselves are checked after the loop.
            Journal expected;
            for (int s = 0; s < fixed; ++s) {
                expected.push_back("fixedUpdate");
                expected.push_back("physics");
            }
            for (const char* e : {"update", "animation", "lateUpdate"}) expected.push_back(e);
            EXPECT_EQ(j, expected);
            steps.push_back(fixed);
        }
        if (!c.stepsPerFrame.empty()) {
            EXPECT_EQ(steps, c.stepsPerFrame);
        } else {
            // Each frame adds 0.02 / 60 s, so the step falls due right at frame 60, and rounding
            // may push it to 61. Only the total is checked, not the frame.
            EXPECT_EQ(std::count(steps.begin(), steps.end(), 1), 1);
            EXPECT_EQ(std::count(steps.begin(), steps.end(), 0), c.frames - 1);
        }
    }
}

TEST(Moments, ScaledAndUnscaledTime) {
    World world;
    world.time().timeScale = 0.5f;
    for (int i = 0; i < 60; ++i) world.tick(1.0f / 60.0f);
    EXPECT_NEAR(world.time().time(), 0.5, 1e-6);
    EXPECT_NEAR(world.time().unscaledTime(), 1.0, 1e-6);
    // deltaTime is the scaled length of the last frame: 1/60 * 0.5 = 1/120.
    EXPECT_NEAR(world.time().deltaTime(), 1.0 / 120.0, 1e-6);
    EXPECT_EQ(world.time().frameCount(), 60);
}

TEST(Moments, FixedUpdateSeesTheFixedStep) {
    struct Probe : engine::Component {
        float seen = -1;
        void fixedUpdate() override { seen = time().deltaTime(); }
    };
    World world;
    auto* probe = world.createNode("n")->addComponent<Probe>();
    // A 0.05 s frame holds two whole steps; each must see 0.02 and not the frame's 0.05.
    world.tick(0.05f);
    EXPECT_FLOAT_EQ(probe->seen, 0.02f);
}

TEST(Moments, DisableEnableAndDeactivation) {
    World world;
    Journal j;
    engine::Node* parent = world.createNode("parent");
    engine::Node* child = world.createNode("child", parent);
    auto* rec = child->addComponent<Recorder>(j, "c");
    world.tick(0.0f);
    j.clear();

    // A component gets onEnable only when both its own switch and its node's active state allow
    // it, so the journal shows one disable and one enable for four changes.
    rec->setEnabled(false);
    world.tick(1.0f / 60.0f);
    parent->setActive(false);  // nothing more: it is already disabled
    rec->setEnabled(true);     // its node is inactive: no onEnable yet
    world.tick(1.0f / 60.0f);
    parent->setActive(true);
    // Steps go on while the component is off: the store stands at 0.0133 s after the previous
    // frame, and this one brings it to 0.03, which gives exactly one fixedUpdate.
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(j, (Journal{"c.onDisable", "c.onEnable", "c.fixedUpdate", "c.update", "c.lateUpdate"}));
    EXPECT_FALSE(child->activeSelf() && !child->activeInHierarchy());
}

TEST(Moments, ComponentAddedToInactiveNodeAwakesWhenActivated) {
    World world;
    Journal j;
    engine::Node* n = world.createNode("n");
    n->setActive(false);
    n->addComponent<Recorder>(j, "");
    world.tick(0.0f);
    EXPECT_TRUE(j.empty());
    // Awake was held back along with onEnable, and both now come before start. The frame has zero
    // length, so no fixedUpdate appears.
    n->setActive(true);
    world.tick(0.0f);
    EXPECT_EQ(without(j, "lateUpdate"), (Journal{"awake", "onEnable", "start", "update"}));
}
