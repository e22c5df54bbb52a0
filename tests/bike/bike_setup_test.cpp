/*
 * Checks what a bike makes of its parts when it starts up: where the wheel colliders go, which
 * tuning they take, and what happens when the rigid body is absent. HandBuiltBike puts the parts
 * together while the root is inactive and then switches it on, so the setup has run by the time a
 * test reads the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike_fixture.h"
#include "engine/log.h"
#include "engine/rotation.h"

namespace {

// A bike assembled by hand, with its visual wheels off the centre line and turned a little,
// as a scene might have them.
struct HandBuiltBike {
    // No ground is built: these tests look at the assembly and not at riding.
    BikeWorld w{false};
    engine::Node* root = nullptr;
    BikeControl* bike = nullptr;

    explicit HandBuiltBike(bool withBody = true) {
        root = w.world.createNode("Bike");
        // Kept inactive until the parts are linked, so that the bike does not set itself up with
        // half of them.
        root->setActive(false);
        root->setPosition({5.0f, 10.0f, 0.0f});
        // Turned and moved away from the origin, so that a mix-up of world and local space shows
        // in the positions.
        root->setRotation(engine::rotation::euler(0.0f, 90.0f, 0.0f));
        if (withBody) root->addComponent<engine::RigidBody>()->setMass(200.0f);
        bike = root->addComponent<BikeControl>();
        bike->bikeSetting.springs = 30000.0f;
        bike->bikeSetting.dampers = 3000.0f;
        bike->bikeSetting.stiffness = 1.3f;
        bike->bikeWheels.setting = {0.33f, 900.0f, 0.25f};
        engine::Node* body = w.world.createNode("MainBody", root);
        engine::Node* steer = w.world.createNode("Fork", body);
        steer->setLocalRotation(engine::rotation::euler(-20.0f, 0.0f, 0.0f));
        const auto wheel = [&](const char* axleName, const char* wheelName, glm::vec3 at) {
            engine::Node* axle = w.world.createNode(axleName, body);
            axle->setLocalPosition(at);
            engine::Node* wh = w.world.createNode(wheelName, axle);
            // This offset adds to the axle's: the front wheel ends at x 0.35 and z 0.72, the rear
            // at x -0.15 and z -0.73.
            wh->setLocalPosition({0.05f, 0.0f, 0.02f});
            return std::pair{axle, wh};
        };
        auto [af, wf] = wheel("FrontAxle", "Front", {0.3f, -0.5f, 0.7f});
        auto [ab, wb] = wheel("RearAxle", "Rear", {-0.2f, -0.45f, -0.75f});
        // The order is front wheel, rear wheel, front axle, rear axle.
        bike->bikeWheels.wheels = {wf, wb, af, ab};
        bike->bikeSetting.MainBody = body;
        bike->bikeSetting.bikeSteer = steer;
        root->setActive(true);
    }
};

TEST(BikeSetup, WheelCollidersGoOnTheCentreLineUnderTheirWheelsKeepingTheWheelbase) {
    HandBuiltBike h;
    ASSERT_FALSE(h.bike->broken());
    engine::Node* front = h.root->find("FrontWheelCollider");
    engine::Node* rear = h.root->find("RearWheelCollider");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    // The sideways offsets of 0.35 and -0.15 are dropped, while the distance along the bike stays
    // 0.72 + 0.73 = 1.45.
    EXPECT_FLOAT_EQ(front->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(rear->localPosition().x, 0.0f);
    // Height and place along the bike are the visual wheels'.
    EXPECT_NEAR(front->localPosition().y, -0.5f, 1e-5f);
    EXPECT_NEAR(front->localPosition().z, 0.72f, 1e-5f);
    EXPECT_NEAR(rear->localPosition().y, -0.45f, 1e-5f);
    EXPECT_NEAR(rear->localPosition().z, -0.73f, 1e-5f);
    EXPECT_LT(engine::rotation::angle(front->rotation(), h.root->rotation()), 0.01f);

    const auto& wheels = h.bike->wheelRecords();
    EXPECT_NEAR(wheels[0].pos_y, -0.5f, 1e-5f);
    EXPECT_NEAR(wheels[1].startPos.y, -0.45f, 1e-5f);
    EXPECT_FALSE(wheels[0].drive);
    EXPECT_TRUE(wheels[1].drive);
    EXPECT_FLOAT_EQ(wheels[0].maxSteer, 30.0f);
    EXPECT_FLOAT_EQ(wheels[1].maxSteer, 0.0f);
    EXPECT_EQ(&wheels[0].collider->node(), front);
}

// The fixture sets springs, dampers, stiffness, radius, weight and travel. The rest point and the
// slip and value points of the friction curves are not set there and must keep these numbers; the
// one stiffness goes to both curves.
TEST(BikeSetup, WheelCollidersTakeTheBikesTuningAndKeepTheirOwnPeakAndRestPoint) {
    HandBuiltBike h;
    for (const auto& w : h.bike->wheelRecords()) {
        const engine::WheelCollider& c = *w.collider;
        EXPECT_FLOAT_EQ(c.suspensionDistance, 0.25f);
        EXPECT_FLOAT_EQ(c.suspensionSpring.spring, 30000.0f);
        EXPECT_FLOAT_EQ(c.suspensionSpring.damper, 3000.0f);
        EXPECT_FLOAT_EQ(c.suspensionSpring.targetPosition, 0.5f);
        EXPECT_FLOAT_EQ(c.radius, 0.33f);
        EXPECT_FLOAT_EQ(c.mass, 900.0f);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumSlip, 0.4f);
        EXPECT_FLOAT_EQ(c.forwardFriction.extremumValue, 1.0f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteSlip, 0.8f);
        EXPECT_FLOAT_EQ(c.forwardFriction.asymptoteValue, 0.5f);
        EXPECT_FLOAT_EQ(c.forwardFriction.stiffness, 1.3f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumSlip, 0.2f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.extremumValue, 1.0f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteSlip, 0.5f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.asymptoteValue, 0.75f);
        EXPECT_FLOAT_EQ(c.sidewaysFriction.stiffness, 1.3f);
    }
}

TEST(BikeSetup, ABikeWithoutItsBodyIsReportedAndStaysIdle) {
    std::vector<std::string> errors;
    engine::log::setSink([&](engine::log::Level level, std::string_view line) {
        if (level == engine::log::Level::Error) errors.emplace_back(line);
    });
    HandBuiltBike h(false);
    // The sink writes to a local vector, so it is taken out before the checks, where a failed
    // ASSERT would leave the test early.
    engine::log::setSink({});
    EXPECT_TRUE(h.bike->broken());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Bike'"), std::string::npos);
    EXPECT_NE(errors[0].find("rigid body"), std::string::npos);
    // Setup must give up before it makes any collider, so the bike is not left half built.
    EXPECT_EQ(h.root->find("FrontWheelCollider"), nullptr);
    // A value no input supplies here, so a control step that ran after all would show by changing
    // it.
    h.bike->accel = 0.7f;
    h.w.step(3);  // no step runs: nothing to crash on, nothing overwritten
    EXPECT_FLOAT_EQ(h.bike->accel, 0.7f);
}

}  // namespace
