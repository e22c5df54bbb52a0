#include <gtest/gtest.h>

#include "bike_fixture.h"
#include "engine/rotation.h"

// The frame update: the rigid body is held upright while the visual body leans into the
// turn and pitches up in a boost wheelie, and the handlebar follows the front wheel.
namespace {

float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

TEST(FrameUpdate, AtSpeedTheVisualBodyLeansIntoTheTurnWhileTheRigidBodyStaysUpright) {
    BikeWorld w;
    BikeControl& b = w.addBike(defaultBikeEntry(), content::testGroundLayout().openArea);
    b.setThrottle(1.0f);
    ASSERT_TRUE(w.until([&] { return b.speed > 110.0f; }, 40.0f));
    b.intent.steer = 1.0f;
    w.seconds(1.5f);
    ASSERT_GT(b.speed, 100.0f);
    // Full lean: the handlebar angle (-30) times maxTurn 1.5, right side down.
    const glm::vec3 body = b.bikeSetting.MainBody->localEulerAngles();
    EXPECT_NEAR(signedAngle(body.z), -45.0f, 1.0f);
    EXPECT_NEAR(signedAngle(b.node().eulerAngles().z), 0.0f, 0.5f);
    EXPECT_NEAR(b.steer2, -30.0f, 0.5f);
    const glm::quat fork = b.bikeSetting.bikeSteer->localRotation();
    const glm::quat rest = engine::rotation::euler(-25.0f, 0.0f, 0.0f);  // the builder's fork rake
    const glm::quat want = rest * engine::rotation::euler(0.0f, frontWheel(b).steerAngle, 0.0f);
    EXPECT_LT(engine::rotation::angle(fork, want), 0.01f);
    EXPECT_GT(frontWheel(b).steerAngle, 0.0f);
}

TEST(FrameUpdate, ABoostLiftsTheFrontOfTheVisualBodyAndItDropsBackAfter) {
    BikeWorld w;
    BikeControl& b = w.addBike(defaultBikeEntry(), content::testGroundLayout().runStart);
    b.setThrottle(1.0f);
    ASSERT_TRUE(w.until([&] { return b.speed > 60.0f; }, 20.0f));
    b.intent.boost = true;
    w.seconds(1.0f);
    ASSERT_TRUE(b.boosting());
    const float wheelie = b.wheelieAngle();
    EXPECT_GT(wheelie, 10.0f);
    EXPECT_LE(wheelie, b.bikeSetting.maxWheelie + 1.0f);
    EXPECT_NEAR(signedAngle(b.bikeSetting.MainBody->localEulerAngles().x), -wheelie, 0.5f);
    EXPECT_GT(b.node().up().y, 0.99f);  // the rigid body itself does not pitch up
    b.intent.boost = false;
    // Down at 2 x 30 x 1.3 = 78 degrees per second.
    w.seconds(wheelie / 78.0f + 0.1f);
    EXPECT_EQ(b.wheelieAngle(), 0.0f);
}

TEST(FrameUpdate, AnUpsideDownBikeIsHeldExactlyUpsideDown) {
    BikeWorld w(false);
    BikeControl& b = w.addBike(defaultBikeEntry(), {0.0f, 50.0f, 0.0f});
    b.node().setRotation(engine::rotation::euler(0.0f, 0.0f, 160.0f));
    w.step();
    EXPECT_NEAR(b.node().eulerAngles().z, 180.0f, 0.5f);
}

}  // namespace
