#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/rotation.h"
#include "physics_fixture.h"

using engine::ForceMode;
using engine::RigidBody;

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, FallsAtGThenRestsOnABoxAndNeverSleeps) {
    ground(0.0f);
    RigidBody* body = box("Crate", {0, 10, 0});
    step(25);  // 0.5 s of free fall
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 1e-3f);
    // Semi-implicit Euler: the drop after n steps is g dt² n (n + 1) / 2.
    EXPECT_NEAR(body->node().position().y, 10.0f - 9.81f * 0.02f * 0.02f * 25 * 26 / 2, 1e-3f);

    run(3.0f);
    EXPECT_NEAR(body->node().position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(body->velocity()), 0.01f);

    // Seconds at rest would put a Bullet body to sleep; ours still answers a push.
    body->addForce({0, 0, 10}, ForceMode::VelocityChange);
    step(5);
    EXPECT_GT(body->node().position().z, 0.5f);
}

TEST_F(RigidBodyTest, ForceModesScaleByMassAndTimeAsNamed) {
    physics.setGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // m/s after one step of (10, 0, 0) on 2 kg
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        RigidBody* body = box("Box", {0, 0, 0}, glm::vec3(1), 2.0f);
        step();
        body->addForce({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(body->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        world.destroy(&body->node());
        step();
    }
}

TEST_F(RigidBodyTest, RotationLockHoldsTheBodysOwnAxis) {
    physics.setGravity({0, 0, 0});
    RigidBody* body = box("Bike", {0, 0, 0}, {0.4f, 1.0f, 2.0f}, 200.0f);
    body->node().setRotation(engine::rotation::euler(0, 40, 30));  // yawed, and rolled 30°
    body->setAngularDrag(0.0f);
    body->setRotationLocks(false, false, true);
    step();
    const glm::quat start = body->rotation();
    auto localSpin = [&] { return glm::inverse(body->rotation()) * body->angularVelocity(); };

    // Torque about its own forward axis (not world z): no roll at all.
    for (int i = 0; i < 25; ++i) {
        body->addTorque(body->rotation() * glm::vec3(0, 0, 500));
        step();
    }
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-4f);
    EXPECT_LT(engine::rotation::angle(start, body->rotation()), 0.01f);

    // Pitch and yaw in its own frame still answer.
    body->addTorque(body->rotation() * glm::vec3(500, 0, 0), ForceMode::Impulse);
    step();
    EXPECT_GT(localSpin().x, 0.1f);
    body->setAngularVelocity({0, 0, 0});
    body->addTorque(body->rotation() * glm::vec3(0, 500, 0), ForceMode::Impulse);
    step();
    EXPECT_GT(localSpin().y, 0.1f);
    EXPECT_NEAR(localSpin().z, 0.0f, 1e-4f);

    // "Remove all locks": rolling works again.
    body->setRotationLocks(false, false, false);
    body->setAngularVelocity({0, 0, 0});
    body->addTorque(body->rotation() * glm::vec3(0, 0, 500), ForceMode::Impulse);
    step();
    EXPECT_GT(localSpin().z, 0.1f);
}

TEST_F(RigidBodyTest, CentreOfMassMovesThePivotNotTheNode) {
    physics.setGravity({0, 0, 0});
    RigidBody* body = box("Box", {0, 0, 0}, glm::vec3(1), 1.0f);
    body->setAngularDrag(0.0f);
    step();
    EXPECT_NEAR(glm::length(body->centerOfMass()), 0.0f, 1e-6f);  // from the collider

    body->setCenterOfMass({0, -0.4f, 0});
    EXPECT_NEAR(glm::length(body->node().position()), 0.0f, 1e-6f);
    EXPECT_NEAR(body->worldCenterOfMass().y, -0.4f, 1e-5f);

    // A push at the node origin now turns the body about the lowered centre of mass; a push
    // through that centre does not turn it.
    body->addForceAtPosition({0, 0, 1}, body->worldCenterOfMass(), ForceMode::Impulse);
    step();
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-5f);
    body->addForceAtPosition({0, 0, 1}, {0, 0, 0}, ForceMode::Impulse);
    step();
    // r = (0, 0.4, 0) from the centre, J = (0, 0, 1): spin about +x of 0.4 / I (I = 1/6 kg·m²).
    EXPECT_NEAR(body->angularVelocity().x, 0.4f * 6.0f, 0.05f);
}

TEST_F(RigidBodyTest, GameCodeMovesAndTurnsBodiesKeepingTheirVelocity) {
    physics.setGravity({0, 0, 0});
    RigidBody* body = box("Box", {0, 0, 0});
    body->setVelocity({1, 0, 0});
    step();
    body->node().setPosition({5, 2, 0});  // a reset by game code
    EXPECT_NEAR(body->position().x, 5.0f, 1e-5f);
    step();
    EXPECT_NEAR(body->node().position().x, 5.02f, 1e-4f);
    EXPECT_NEAR(body->node().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);

    // The upright correction: moveRotation on a dynamic body takes effect at once.
    const glm::quat upright = engine::rotation::euler(0, 90, 0);
    body->moveRotation(upright);
    EXPECT_LT(engine::rotation::angle(body->rotation(), upright), 0.01f);
    EXPECT_LT(engine::rotation::angle(body->node().rotation(), upright), 0.01f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsMovePositionAndPushes) {
    physics.setGravity({0, 0, 0});
    RigidBody* pusher = box("Pusher", {0, 0, 0});
    pusher->setIsKinematic(true);
    RigidBody* crate = box("Crate", {0, 0, 2});
    for (int i = 1; i <= 50; ++i) {
        pusher->movePosition({0, 0, 0.05f * i});  // 2.5 m/s
        step();
    }
    EXPECT_NEAR(pusher->node().position().z, 2.5f, 1e-4f);
    EXPECT_GT(crate->node().position().z, 3.0f);  // pushed ahead, not passed through
}

TEST_F(RigidBodyTest, DoesNotPassThroughAWallAt30MetresPerSecond) {
    physics.setGravity({0, 0, 0});
    engine::Node* wall = world.createNode("Wall");
    wall->setPosition({0, 0, 10});
    wall->addComponent<engine::BoxCollider>()->size = {10, 10, 0.2f};
    RigidBody* body = box("Bike", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, 200.0f);
    body->setVelocity({0, 0, 30});  // 0.6 m a step: more than the body and the wall together
    run(1.0f);
    EXPECT_LT(body->node().position().z, 10.0f);
}

// The tunnelling sweep follows the body's own middle wherever its centre of mass is put. A
// bike's shape can be built while its centre of mass sits high (in the air, after a reset)
// and it rides on with it low; a sweep sphere left behind in the road met the road in every
// step the body moved down onto it, and the body was held in place while its velocity grew.
TEST_F(RigidBodyTest, AFastBodyLandingAfterItsCentreOfMassMovedRidesOn) {
    struct Case {
        const char* name;
        glm::vec3 comWhenBuilt, comAfter;
    };
    const Case cases[] = {
        {"centre of mass lowered after the build", {0, 0.5f, 0}, {0, -0.3f, 0}},
        {"centre of mass raised after the build", {0, -0.3f, 0}, {0, 0.5f, 0}},
        {"centre of mass kept", {0, -0.3f, 0}, {0, -0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World caseWorld;
        engine::PhysicsWorld casePhysics{caseWorld};
        engine::Node* g = caseWorld.createNode("Ground");
        g->setPosition({0, -0.5f, 0});
        auto* ground = g->addComponent<engine::BoxCollider>();
        ground->size = {50, 1, 400};
        ground->friction = 0.0f;
        engine::Node* n = caseWorld.createNode("Body");
        n->setPosition({0, 0.5f, 0});
        auto* body = n->addComponent<RigidBody>();
        body->setMass(200.0f);
        auto* shape = n->addComponent<engine::BoxCollider>();
        shape->size = {0.4f, 0.4f, 1.6f};
        shape->friction = 0.0f;
        body->setCenterOfMass(c.comWhenBuilt);
        caseWorld.tick(0.02f);  // the shape is built with the first centre of mass
        body->setCenterOfMass(c.comAfter);
        body->setVelocity({0, -3, 20});  // coming down onto the ground, fast
        float highest = 0.0f;
        for (int i = 0; i < 50; ++i) {
            caseWorld.tick(0.02f);
            if (i >= 10) highest = std::max(highest, n->position().y);
        }
        EXPECT_GT(n->position().z, 15.0f);  // 20 m/s for 1 s on ice
        EXPECT_LT(glm::length(body->velocity()), 21.0f);
        EXPECT_LT(highest, 0.25f);  // sliding on the ground (resting at 0.2), neither held nor thrown
    }
}

// A body driven into a wall keeps pressing on it: whatever the sweep puts back, the push
// must not build up a velocity the body never gets to use.
TEST_F(RigidBodyTest, ABodyPushedIntoAWallForSecondsStaysAtRestAgainstIt) {
    physics.setGravity({0, 0, 0});
    engine::Node* wall = world.createNode("Wall");
    wall->setPosition({0, 0, 20.3f});
    wall->addComponent<engine::BoxCollider>()->size = {10, 10, 0.6f};
    RigidBody* body = box("Bike", {0, 0, 0}, {0.4f, 0.7f, 1.6f}, 200.0f);
    body->setVelocity({0, 0, 30});
    float fastest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        body->addForce({0, 0, 6000});  // 30 m/s² of drive, into the wall
        step();
        if (i >= 50) fastest = std::max(fastest, glm::length(body->velocity()));
    }
    EXPECT_LT(body->node().position().z + 0.8f, 20.0f + 0.05f);  // front face at the wall
    EXPECT_LT(fastest, 1.0f);
}
