#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/joint.h"
#include "rider_fixture.h"

namespace {

const content::TestGroundLayout& ground() { return content::testGroundLayout(); }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The player's bike ridden flat out at the wall of the test ground until the rider is thrown.
struct WallCrash {
    RiderWorld w;
    BikeControl& bike;
    Rider rider;
    std::vector<glm::vec3> restPositions;  // each bone's local position while riding

    WallCrash()
        : bike(w.addRider(defaultBikeEntry(), {ground().wallLaneX, 0.0f, ground().wallZ - 400.0f})), rider(bike) {
        w.step(5);
        for (const auto& b : rider.ragdoll.bodies()) restPositions.push_back(b->node().localPosition());
        w.input.setKey(engine::Key::W, true);
    }
    bool rideIntoTheWall() {
        return w.until([&] { return bike.crash; }, 40.0f);
    }
};

TEST(RiderRagdoll, PassiveWhileRidingLimpAndHeldTogetherAfterACrash) {
    WallCrash c;
    const RiderRagdoll& ragdoll = c.rider.ragdoll;
    ASSERT_EQ(ragdoll.bodies().size(), 11u);
    EXPECT_NEAR(ragdoll.totalMass(), 75.0f, 5.0f);
    // Riding: nothing of the ragdoll is in the physics world.
    ASSERT_TRUE(c.w.until([&] { return c.bike.speed > 60.0f; }, 20.0f));
    for (const auto& b : ragdoll.bodies()) {
        EXPECT_FALSE(b->enabled()) << b->node().name();
        EXPECT_TRUE(b->isKinematic()) << b->node().name();
    }
    for (const auto& j : ragdoll.joints()) EXPECT_FALSE(j->isConnected());

    ASSERT_TRUE(c.rideIntoTheWall());
    // Thrown with the bike: every part dynamic, moving on at the bike's speed.
    const glm::vec3 bikeVelocity = c.bike.rigidbody()->velocity();
    EXPECT_GT(bikeVelocity.z, 15.0f);
    for (const auto& b : ragdoll.bodies()) {
        EXPECT_TRUE(b->enabled() && !b->isKinematic()) << b->node().name();
        EXPECT_LT(glm::distance(b->velocity(), bikeVelocity), 2.0f) << b->node().name();
    }
    EXPECT_EQ(c.rider.crashSound().playCount(), 1);

    // It hits the wall and falls, held together by its joints; once it lies still it is
    // settled where it lies, every limb still at its joint.
    c.w.seconds(0.5f);
    EXPECT_FALSE(ragdoll.isSettled());
    for (const auto& j : ragdoll.joints()) EXPECT_TRUE(j->isConnected()) << j->node().name();
    // How long a ragdoll jitters against its joint limits before it lies still depends finely on
    // how it started; a few seconds is what matters.
    ASSERT_TRUE(c.w.until([&] { return ragdoll.isSettled(); }, 8.0f));
    for (const auto& b : ragdoll.bodies()) EXPECT_TRUE(b->enabled() && b->isKinematic()) << b->node().name();
    c.w.seconds(0.5f);
    for (std::size_t i = 0; i < ragdoll.bodies().size(); ++i) {
        const engine::Node& n = ragdoll.bodies()[i]->node();
        ASSERT_TRUE(finite(n.position())) << n.name();
        EXPECT_LT(n.position().z, ground().wallZ) << n.name() << " went through the wall";
        EXPECT_LT(n.position().y, 1.2f) << n.name() << " is not lying down";
        if (i > 0) {  // the hips are the root of the figure; every other bone hangs on a joint
            EXPECT_LT(glm::distance(n.localPosition(), c.restPositions[i]), 0.05f) << n.name() << " came apart";
        }
    }
}

TEST(RiderRagdoll, AfterTheRestTheRiderIsBackOnTheBikeInTheRidingPose) {
    WallCrash c;
    ASSERT_TRUE(c.rideIntoTheWall());
    c.w.input.setKey(engine::Key::W, false);
    ASSERT_TRUE(c.w.until([&] { return !c.bike.crash; }, 8.0f));
    EXPECT_TRUE(c.rider.onBike());
    EXPECT_FALSE(c.rider.ragdoll.isLimp());
    for (std::size_t i = 0; i < c.rider.ragdoll.bodies().size(); ++i) {
        const engine::RigidBody& b = *c.rider.ragdoll.bodies()[i];
        EXPECT_FALSE(b.enabled()) << b.node().name();
        if (i > 0) {  // the hips' height is animated (up off the seat in the air)
            EXPECT_EQ(b.node().localPosition(), c.restPositions[i]) << b.node().name();
        }
    }
    for (const auto& j : c.rider.ragdoll.joints()) EXPECT_FALSE(j->isConnected());
}

TEST(RiderRagdoll, TheSameCrashTwiceLandsTheRiderInTheSamePlace) {
    const auto run = [] {
        WallCrash c;
        EXPECT_TRUE(c.rideIntoTheWall());
        c.w.seconds(2.0f);
        std::vector<glm::vec3> out;
        for (const auto& b : c.rider.ragdoll.bodies()) out.push_back(b->node().position());
        return out;
    };
    EXPECT_EQ(run(), run());
}

// A rider nobody sees (a headless race) writes no pose while riding, yet the crash throws the
// same ragdoll as a rider drawn every frame: the pose is worked out at the crash from the same
// states, and the whole fall is the same.
TEST(RiderRagdoll, AFigureWithoutAPoseEachFrameFallsAsOneDrawnEveryFrame) {
    const auto run = [](bool drawn) {
        WallCrash c;
        c.rider.animator.poseEachStep = drawn;
        const glm::quat spineBefore = c.rider.ragdoll.bodies()[1]->node().localRotation();
        EXPECT_TRUE(c.w.until([&] { return c.bike.speed > 60.0f; }, 20.0f));
        // Leaning into the ride when drawn; still as built when not.
        EXPECT_EQ(c.rider.ragdoll.bodies()[1]->node().localRotation() == spineBefore, !drawn);
        EXPECT_TRUE(c.rideIntoTheWall());
        std::vector<glm::vec3> out;
        for (const auto& b : c.rider.ragdoll.bodies()) out.push_back(b->node().position());
        c.w.seconds(2.0f);
        for (const auto& b : c.rider.ragdoll.bodies()) out.push_back(b->node().position());
        return out;
    };
    EXPECT_EQ(run(false), run(true));
}

}  // namespace
