/*
 * Steps a small physics world with real bikes and checks what their tyres leave on the ground. A
 * typical test lets the bike settle, throws it sideways, reads a wheel's hit, steps once more and
 * compares the new section with that hit. The reading has to come before the step, because a mark
 * is laid from the contact of the step before. Disabling the front wheel's component leaves the
 * rear wheel as the sole source of sections where a test needs that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bike/skidmarks.h"
#include "bike/wheel_skidmarks.h"
#include "bike_fixture.h"
#include "engine/log.h"
#include "engine/render/mesh_renderer.h"

// A wheel lays marks while its tyre slides sideways: on the test ground, a bike thrown
// sideways slides; one standing still does not.
namespace {

Skidmarks& addSkidmarks(engine::World& world) {
    engine::Node* n = world.createNode("Skidmarks");
    n->addComponent<engine::MeshRenderer>();
    return *n->addComponent<Skidmarks>();
}

// Null when the wheel has no component. The tests that dereference the result at once rely on a
// Skidmarks object and at least one step having come first.
WheelSkidmarks* marksOf(const engine::WheelCollider& wheel) { return wheel.node().getComponent<WheelSkidmarks>(); }

TEST(WheelSkidmarks, TheFirstLateUpdateGivesEveryWheelPresentOneComponent) {
    BikeWorld w;
    BikeControl& bike = w.addBike();
    addSkidmarks(w.world);
    w.step(2);
    for (const engine::WheelCollider* wheel : {&frontWheel(bike), &rearWheel(bike)}) {
        ASSERT_NE(marksOf(*wheel), nullptr);
        // Still one component after two steps, so the second step did not hand out another.
        EXPECT_EQ(wheel->node().getComponents<WheelSkidmarks>().size(), 1u);
        EXPECT_TRUE(marksOf(*wheel)->laying());
    }
    BikeControl& later = w.addBike(defaultBikeEntry(), {6.0f, 0.0f, 0.0f});
    w.step();
    EXPECT_EQ(marksOf(frontWheel(later)), nullptr);  // handed out once only
}

TEST(WheelSkidmarks, ASlidingTyreLaysSectionsAtHalfItsSlipAndAGrippingOneEndsTheMark) {
    BikeWorld w;
    BikeControl& bike = w.addBike();
    Skidmarks& marks = addSkidmarks(w.world);
    w.step(30);                       // settle on the suspension
    ASSERT_EQ(marks.markCount(), 0);  // standing still: no slip, no marks

    bike.rigidbody()->setVelocity({6.0f, 0.0f, 0.0f});  // sideways
    int laid = 0;
    for (int i = 0; i < 10; ++i) {
        // The component reads the hit of the step before, as this does.
        engine::WheelHit hit;
        rearWheel(bike).getGroundHit(hit);
        const int before = marks.markCount();
        w.step();
        const float slip = std::fabs(hit.sidewaysSlip);
        const WheelSkidmarks& rear = *marksOf(rearWheel(bike));
        if (slip > 0.4f) {
            // Greater, not one more: the front wheel slides too and may lay its own section in the
            // same step.
            ASSERT_GT(marks.markCount(), before);
            // A slip of 0.6 gives 0.3; a slip of 3 would give 1.5 and is held at 1.
            EXPECT_FLOAT_EQ(marks.section(rear.lastMark()).intensity, std::min(slip * 0.5f, 1.0f));
            ++laid;
        } else {
            EXPECT_EQ(rear.lastMark(), -1);
        }
    }
    // Without this the test could pass with a tyre that gripped in all ten steps; at least four
    // must have laid a section.
    EXPECT_GT(laid, 3);
}

// In a race the bikes sit under a group node ("PlayerBikes") without a body: the lead must
// come from the bike's own body all the same.
TEST(WheelSkidmarks, AMarkLeadsTheContactByTwoStepsOfTheBikesOwnMotionUnderAGroupNode) {
    BikeWorld w;
    engine::Node* group = w.world.createNode("PlayerBikes");
    BikeControl& bike = *content::buildBike(w.world, defaultBikeEntry(), {0.0f, 0.0f, 0.0f}, 0.0f, group).control;
    Skidmarks& marks = addSkidmarks(w.world);
    w.step(30);
    marksOf(frontWheel(bike))->setEnabled(false);
    const glm::vec3 velocity{6.0f, 0.0f, 0.0f};
    bike.rigidbody()->setVelocity(velocity);
    w.step();
    engine::WheelHit hit;
    ASSERT_TRUE(rearWheel(bike).getGroundHit(hit));
    ASSERT_GT(std::fabs(hit.sidewaysSlip), 0.4f);
    // Taken after the step that made the hit, since friction has already changed the 6.0 set
    // above; the next section is laid from this speed.
    const glm::vec3 moving = bike.rigidbody()->velocity();
    w.step();
    const WheelSkidmarks& rear = *marksOf(rearWheel(bike));
    ASSERT_NE(rear.lastMark(), -1);
    const glm::vec3 lead = marks.section(rear.lastMark()).pos - hit.point;
    // The lead is speed times two steps: with steps of 0.02 s, for example, 5 units a second would
    // give 0.2.
    EXPECT_NEAR(lead.x, moving.x * 2.0f * BikeWorld::kStep, 0.02f);
    EXPECT_GT(lead.x, 0.1f);
}

TEST(WheelSkidmarks, SlipAtTheThresholdLaysNothing) {
    BikeWorld w;
    BikeControl& bike = w.addBike();
    Skidmarks& marks = addSkidmarks(w.world);
    w.step(30);
    bike.rigidbody()->setVelocity({6.0f, 0.0f, 0.0f});
    w.step();
    engine::WheelHit hit;
    ASSERT_TRUE(rearWheel(bike).getGroundHit(hit));
    WheelSkidmarks& rear = *marksOf(rearWheel(bike));
    // The count below takes in both wheels, so a front wheel still laying would hide what the rear
    // one does.
    marksOf(frontWheel(bike))->setEnabled(false);
    // The slip has a sign, the threshold is compared with its size. Equal must not be enough: a
    // mark needs more than this value.
    rear.startSlipValue = std::fabs(hit.sidewaysSlip);  // exactly this step's slip
    const int before = marks.markCount();
    w.step();
    EXPECT_EQ(marks.markCount(), before);
    EXPECT_EQ(rear.lastMark(), -1);
}

TEST(WheelSkidmarks, AWheelLeavingTheGroundEndsItsMark) {
    BikeWorld w;
    BikeControl& bike = w.addBike();
    addSkidmarks(w.world);
    w.step(30);
    bike.rigidbody()->setVelocity({6.0f, 0.0f, 0.0f});
    w.step(3);
    WheelSkidmarks& rear = *marksOf(rearWheel(bike));
    ASSERT_NE(rear.lastMark(), -1);
    rear.setEnabled(false);
    rear.setEnabled(true);
    // Read without a step in between, so it is the switching off and on that drops the mark, not a
    // later update.
    EXPECT_EQ(rear.lastMark(), -1);
}

TEST(WheelSkidmarks, WithoutASkidmarksObjectItSaysSoAndLaysNothing) {
    BikeWorld w;
    BikeControl& bike = w.addBike();
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    auto* lone = rearWheel(bike).node().addComponent<WheelSkidmarks>();
    bike.rigidbody()->setVelocity({6.0f, 0.0f, 0.0f});
    w.step(5);
    // The sink writes to lines, which is destroyed before the world; it has to be gone before
    // either of them is.
    engine::log::setSink({});
    EXPECT_FALSE(lone->laying());
    EXPECT_EQ(lone->lastMark(), -1);
    // Exactly one line after five steps: the message is not repeated while the wheel slides.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No skidmarks object found. Skidmarks will not be drawn"), 1);
}

}  // namespace
