/*
 * Moves a menu camera between viewpoints and checks where it stands and faces after single frames.
 * Mover wires the camera while its node is inactive, and frame supplies input before each tick.
 * The first frame resets currentIndex, so tests set their own index after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/mathf.h"
#include "engine/render/camera.h"
#include "engine/world.h"
#include "shell/transition_manager.h"

namespace {

struct Mover {
    engine::World world;
    engine::Input input;
    engine::Camera* camera = nullptr;
    Transition_Manager* mover = nullptr;
    std::vector<engine::Node*> points;

    explicit Mover(const std::vector<std::pair<glm::vec3, float>>& viewpoints) {
        world.services().set<engine::Input>(&input);
        for (const auto& [position, yaw] : viewpoints) {
            engine::Node* p = world.createNode("Viewpoint");
            p->setPosition(position);
            p->setLocalEulerAngles({0.0f, yaw, 0.0f});
            points.push_back(p);
        }
        engine::Node* n = world.createNode("Menu Camera");
        n->setActive(false);
        camera = n->addComponent<engine::Camera>();
        mover = n->addComponent<Transition_Manager>();
        mover->theCam = camera;
        // List order is what currentIndex counts through.
        for (engine::Node* p : points) mover->allPoints.emplace_back(p);
        n->setActive(true);
    }
    void frame(bool pressN = false) {
        input.beginFrame();
        if (pressN) input.setKey(engine::Key::N, true);
        world.tick(1.0f / 60.0f);
        if (pressN) {
            // Releases N in a fresh input frame, so the next frame(true) counts as a new press
            // rather than a held key.
            input.beginFrame();
            input.setKey(engine::Key::N, false);
        }
    }
    float yaw() const { return camera->node().localEulerAngles().y; }
};

// Compares angles on the circle: 350 and 10 are 20 degrees apart, not 340.
float angleGap(float a, float b) { return std::fabs(engine::mathf::deltaAngle(a, b)); }

TEST(TransitionManager, StartsOnTheFirstViewpointAndEasesTheShorterWayRound) {
    Mover m({{{0, 2, -5}, 350.0f}, {{6, 2, -5}, 10.0f}});
    m.mover->currentIndex = 3;   // reset at start
    // 30 / 60 = 0.5, so one frame takes x from 0 to 3 and yaw from 350 to 0. After 30 more frames
    // the remaining gap is negligible.
    m.mover->lerpSpeed = 30.0f;  // half the way per 1/60 s frame
    m.frame();
    EXPECT_EQ(m.mover->currentIndex, 0);
    EXPECT_NEAR(glm::distance(m.camera->node().position(), glm::vec3(0, 2, -5)), 0.0f, 1e-4f);
    EXPECT_LT(angleGap(m.yaw(), 350.0f), 0.01f);

    m.mover->currentIndex = 1;
    m.frame();
    EXPECT_NEAR(m.camera->node().position().x, 3.0f, 1e-3f);
    EXPECT_LT(angleGap(m.yaw(), 0.0f), 0.01f) << "through north, not round by 180";
    for (int i = 0; i < 30; ++i) m.frame();
    EXPECT_NEAR(m.camera->node().position().x, 6.0f, 1e-3f);
    EXPECT_LT(angleGap(m.yaw(), 10.0f), 0.01f);
}

TEST(TransitionManager, NStepsThroughTheViewpointsAndWrapsToTheFirst) {
    Mover m({{{0, 0, 0}, 0.0f}, {{1, 0, 0}, 0.0f}, {{2, 0, 0}, 0.0f}});
    m.frame();
    m.frame(true);
    EXPECT_EQ(m.mover->currentIndex, 1);
    m.frame(true);
    m.frame(true);
    EXPECT_EQ(m.mover->currentIndex, 0);
}

TEST(TransitionManager, AnIndexPastTheListLeavesTheCameraWhereItIs) {
    Mover m({{{0, 0, 0}, 0.0f}});
    m.frame();
    // Only index 0 exists here, so 4 has no viewpoint to move towards.
    m.mover->currentIndex = 4;
    m.frame();
    EXPECT_EQ(m.camera->node().position(), glm::vec3(0.0f));
}

}  // namespace
