#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

using engine::Node;
using engine::RigidBody;
using engine::WheelCollider;
using engine::WheelHit;

namespace {

// The figures the wheel checks produce, for the record of what the model does.
void report(const char* name, double measured, double expected) {
    const double error = expected != 0.0 ? 100.0 * (measured - expected) / expected : 0.0;
    ::testing::Test::RecordProperty(name, std::to_string(measured) + " vs " + std::to_string(expected));
    std::printf("[ wheel    ] %-28s %10.4f expected %10.4f (%+.2f %%)\n", name, measured, expected, error);
}

}  // namespace

// A two-wheeled body like a bike: 200 kg, roll locked, centre of mass 0.1 m ahead of the
// middle, wheels 1.4 m apart under a shell box that the wheels' rays start inside.
class WheelColliderTest : public PhysicsTest {
protected:
    RigidBody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    static constexpr float kMass = 200.0f;
    static constexpr float kRadius = 0.3f;
    static constexpr float kTravel = 0.2f;
    static constexpr float kRestHeight = 0.5f * kTravel + kRadius;  // node above the ground

    void makeBike(glm::vec3 position) {
        Node* bike = world.createNode("Bike");
        bike->setPosition(position);
        body = bike->addComponent<RigidBody>();
        body->setMass(kMass);
        body->setRotationLocks(false, false, true);
        body->setCenterOfMass({0, 0, 0.1f});
        auto* shell = bike->addComponent<engine::BoxCollider>();
        shell->center = {0, 0.35f, 0};
        shell->size = {0.3f, 0.3f, 1.4f};
        front = wheel(bike, "FrontWheelCollider", 0.7f);
        rear = wheel(bike, "RearWheelCollider", -0.7f);
    }
    WheelCollider* wheel(Node* bike, const char* name, float z) {
        Node* n = world.createNode(name, bike);
        n->setLocalPosition({0, 0, z});
        auto* w = n->addComponent<WheelCollider>();
        w->radius = kRadius;
        w->suspensionDistance = kTravel;
        w->suspensionSpring.damper = 4000.0f;
        return w;
    }
    float speed() const { return glm::length(body->velocity()); }
};

TEST(WheelFrictionCurve, RisesToThePeakThenSettlesOnTheAsymptote) {
    const engine::WheelFrictionCurve curve;  // 0.4 / 1, 0.8 / 0.5
    const struct {
        float slip, value;
    } points[] = {{0, 0}, {0.2f, 0.75f}, {0.4f, 1}, {-0.4f, 1}, {0.6f, 0.75f}, {0.8f, 0.5f}, {3, 0.5f}};
    for (const auto& p : points) EXPECT_NEAR(curve.evaluate(p.slip), p.value, 1e-5f) << p.slip;
}

TEST_F(WheelColliderTest, AtRestTheWheelsCarryTheWeightAtTheirTargetPosition) {
    ground(0.0f);
    Node* zone = world.createNode("Zone");  // a trigger around the bike: the rays ignore it
    auto* trigger = zone->addComponent<engine::BoxCollider>();
    trigger->size = {4, 4, 4};
    trigger->isTrigger = true;
    makeBike({0, kRestHeight + 0.05f, 0});
    front->steerAngle = 30.0f;
    run(3.0f);

    WheelHit f, r;
    ASSERT_TRUE(front->getGroundHit(f));
    ASSERT_TRUE(rear->getGroundHit(r));
    const float weight = kMass * 9.81f;
    report("rest: contact forces (N)", f.force + r.force, weight);
    report("rest: front compression", front->compression(), 0.5);
    report("rest: rear compression", rear->compression(), 0.5);
    EXPECT_NEAR(f.force + r.force, weight, 0.02f * weight);
    EXPECT_NEAR(front->compression(), 0.5f, 0.05f);
    EXPECT_NEAR(rear->compression(), 0.5f, 0.05f);
    // Shares by the lever rule about the centre of mass, 0.1 m ahead of the middle.
    EXPECT_NEAR(front->sprungMass(), kMass * 0.8f / 1.4f, 0.01f);
    EXPECT_NEAR(front->sprungMass() + rear->sprungMass(), kMass, 1e-3f);
    EXPECT_NEAR(body->node().position().y, kRestHeight, 0.01f);
    EXPECT_EQ(f.collider->node().name(), "Ground");

    // Steering turns the rolling direction about the wheel's up axis, toward +x.
    const float s = std::sin(glm::radians(30.0f)), c = std::cos(glm::radians(30.0f));
    EXPECT_NEAR(glm::length(f.forwardDir - glm::vec3(s, 0, c)), 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(f.sidewaysDir - glm::vec3(c, 0, -s)), 0.0f, 0.01f);
    glm::vec3 centre;
    glm::quat turn;
    front->getWorldPose(centre, turn);
    EXPECT_NEAR(centre.y, kRadius, 0.01f);

    // Disabled wheels give no hit and carry nothing: the shell comes down on the ground.
    front->setEnabled(false);
    rear->setEnabled(false);
    EXPECT_FALSE(front->getGroundHit(f));
    run(2.0f);
    EXPECT_FALSE(rear->isGrounded());
    EXPECT_NEAR(body->node().position().y, -0.2f, 0.02f);
}

TEST_F(WheelColliderTest, AWheelInTheAirSpinsUpAtTorqueOverInertia) {
    physics.setGravity({0, 0, 0});
    makeBike({0, 50, 0});
    step();
    const float torque = 100.0f;
    const float inertia = 0.5f * rear->mass * kRadius * kRadius;
    struct Case {
        float damping, seconds, expectedOmega, tolerance;
        const char* name;
    };
    const Case cases[] = {
        {0.25f, 0.1f, torque / inertia * 0.1f, 0.05f, "air: spin after 0.1 s"},  // damping barely felt yet
        {5.0f, 3.0f, torque / 5.0f, 0.01f, "air: spin settles at T/c"},
    };
    for (const Case& c : cases) {
        rear->wheelDampingRate = c.damping;
        rear->motorTorque = torque;
        run(c.seconds);
        report(c.name, rear->angularVelocity(), c.expectedOmega);
        EXPECT_NEAR(rear->angularVelocity(), c.expectedOmega, c.tolerance * c.expectedOmega) << c.name;
        EXPECT_FALSE(rear->isGrounded());
        // Stop it with the brake for the next case: a braked wheel locks rather than reversing.
        rear->motorTorque = 0.0f;
        rear->brakeTorque = 1000.0f;
        run(0.5f);
        EXPECT_EQ(rear->angularVelocity(), 0.0f);
        rear->brakeTorque = 0.0f;
    }
}

TEST_F(WheelColliderTest, RollingWithoutSlipTurnsAtSpeedOverRadius) {
    ground(0.0f, {20, 1, 2000});
    makeBike({0, kRestHeight, 0});
    run(1.0f);
    body->setVelocity({0, 0, 10});  // the wheels, still, are spun up by the road
    run(2.0f);
    const float expected = 60.0f * body->velocity().z / (glm::two_pi<float>() * kRadius);
    report("rolling: front rpm", front->rpm(), expected);
    report("rolling: rear rpm", rear->rpm(), expected);
    EXPECT_NEAR(front->rpm(), expected, 0.02f * expected);
    EXPECT_NEAR(rear->rpm(), expected, 0.02f * expected);
    WheelHit hit;
    ASSERT_TRUE(rear->getGroundHit(hit));
    EXPECT_LT(std::abs(hit.forwardSlip), 0.01f);
}

// The damper sees the suspension shorten, not the body's speed along its own up axis: a rig
// pitched 2 degrees rolling at 50 m/s over a flat road keeps its height (the up axis would
// read 1.7 m/s of compression or extension, and the damper would throw it off the road).
TEST_F(WheelColliderTest, APitchedBodyRollingFastOnAFlatRoadKeepsItsHeight) {
    // A triangle mesh, as the tracks' roads are (ray casts on a long box drift off its middle).
    Node* road = world.createNode("Road");
    auto* mesh = road->addComponent<engine::MeshCollider>();
    mesh->vertices = {{-10, 0, -200}, {10, 0, -200}, {10, 0, 200}, {-10, 0, 200}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    for (const float frontMount : {0.05f, -0.05f}) {  // nose down, nose up
        SCOPED_TRACE(frontMount);
        makeBike({0, kRestHeight, -150});
        front->node().setLocalPosition({0, frontMount, 0.7f});
        run(2.0f);
        const float rest = body->node().position().y;
        body->setVelocity({0, 0, 50});
        float lowest = rest, highest = rest;
        bool alwaysDown = true;
        for (int i = 0; i < 100; ++i) {
            step();
            lowest = std::min(lowest, body->node().position().y);
            highest = std::max(highest, body->node().position().y);
            alwaysDown = alwaysDown && front->isGrounded() && rear->isGrounded();
        }
        EXPECT_TRUE(alwaysDown);
        EXPECT_NEAR(lowest, rest, 0.01f);
        EXPECT_NEAR(highest, rest, 0.01f);
        world.destroy(&body->node());
        step();
    }
}

TEST_F(WheelColliderTest, ALockedWheelStopTakesVSquaredOverTwoMuG) {
    struct Case {
        const char* name;
        float asymptoteValue;
        float mu;  // what a sliding tyre keeps: the curve beyond its asymptote slip
    };
    const Case cases[] = {
        {"locked stop: sliding grip", 0.5f, 0.5f},    // the default curve falls to 0.5
        {"locked stop: peak grip kept", 1.0f, 1.0f},  // a curve that holds its peak
    };
    for (const Case& c : cases) {
        ground(0.0f, {20, 1, 2000});
        makeBike({0, kRestHeight, 0});
        // Low and unable to yaw, so that the stop measures the tyres, not the rig tipping
        // forward or swapping ends (two locked wheels have no yaw stability).
        body->setCenterOfMass({0, -0.2f, 0.1f});
        body->setRotationLocks(false, true, true);
        for (WheelCollider* w : {front, rear}) {
            w->forwardFriction.asymptoteValue = c.asymptoteValue;
            w->brakeTorque = 1.0e5f;
        }
        run(1.0f);
        const float v = 15.0f;
        body->setVelocity({0, 0, v});
        const float start = body->node().position().z;
        for (int i = 0; i < 1000 && (i < 2 || speed() > 0.02f); ++i) step();
        const float distance = body->node().position().z - start;
        const float expected = v * v / (2.0f * c.mu * 9.81f);
        report(c.name, distance, expected);
        EXPECT_NEAR(distance, expected, 0.15f * expected) << c.name;
        EXPECT_EQ(rear->rpm(), 0.0f);
        world.destroy(&body->node());
        world.destroy(world.find("Ground"));
        step();
    }
}
