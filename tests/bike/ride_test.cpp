/*
 * Rides bikes through a stepped physics world by holding keys down, then checks the speeds,
 * distances, times and posture that come out. Each test builds its own BikeWorld, adds a rider in
 * a chosen lane, sets keys and steps the world for a fixed count or until a condition holds. A key
 * stays down until it is released, so each phase of a ride inherits the controls of the one
 * before. Bike speeds are in units of 2.7 per m/s, while positions and rigid body velocities are
 * metric, so formulas that mix them must convert first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bike_fixture.h"
#include "engine/physics/wheel_collider.h"

// Whole rides on the test ground with real physics and the default tuning. The figures each
// ride reaches are printed, so a change in feel shows up in the test log.
namespace {

constexpr float kUnit = 2.7f;  // speed units per m/s
const glm::vec3 kRunway = content::testGroundLayout().runStart;

// The value is also attached to the running test and lands in gtest's XML report. A name used
// twice in one test keeps only its last value, so names must differ within a test.
void report(const char* what, double value) {
    std::printf("[ride] %s: %.2f\n", what, value);
    testing::Test::RecordProperty(what, std::to_string(value));
}

// The engine cannot turn the wheel past its redline: the default tuning's fifth gear tops out
// below its speed limit.
float reachableTop(const BikeControl& b) {
    // Gear 0 is reverse, so the last index is the highest forward gear: 5 when the list holds
    // gears 0 to 5.
    const int top = static_cast<int>(b.bikeSetting.gears.size()) - 1;
    return std::min(b.bikeSetting.LimitForwardSpeed, b.redlineSpeed(top));
}

// Full throttle until the bike reaches `speed`; false when it never does.
bool rideUpTo(BikeWorld& w, BikeControl& b, float speed, float limit = 60.0f) {
    // W is still held on return, whether or not the speed was reached; callers that want to brake
    // must release it themselves.
    w.input.setKey(engine::Key::W, true);
    return w.until([&] { return b.speed >= speed; }, limit);
}

TEST(Ride, FullThrottleRunsTheAutomaticUpThroughEveryGearToTopSpeed) {
    BikeWorld w;
    BikeControl& b = w.addRider(defaultBikeEntry(), kRunway);
    w.input.setKey(engine::Key::W, true);
    const float limit = reachableTop(b);
    std::vector<int> gears;
    std::vector<double> shiftTimes;
    float top = 0.0f;
    double reached90 = -1.0;
    for (int i = 0; i < 60 * 50; ++i) {
        w.step();
        // Logs a gear only when it differs from the last one, starting with the gear of the first
        // step. A shift down and up again would add entries, such as 1, 2, 3, 2, 3, and fail the
        // exact comparison below.
        if (gears.empty() || gears.back() != b.currentGear) {
            gears.push_back(b.currentGear);
            shiftTimes.push_back(w.now());
        }
        top = std::max(top, b.speed);
        if (reached90 < 0.0 && b.speed >= 0.9f * limit) reached90 = w.now();
        // An up.y of 0.95 is a tilt of about 18 degrees. Checking every step catches a bike that
        // tips and rights itself again.
        ASSERT_GT(b.node().up().y, 0.95f) << "tipped over at " << w.now() << " s";
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < shiftTimes.size(); ++i)
        report(("into gear " + std::to_string(gears[i]) + " at s").c_str(), shiftTimes[i]);
    report("top speed", top);
    report("90% of the limit after s", reached90);
    EXPECT_GE(top, 0.9f * limit);
    EXPECT_LE(top, 1.02f * limit);
    EXPECT_LT(std::fabs(b.node().position().x - kRunway.x), 2.0f);  // rode straight
    EXPECT_EQ(b.bikeSounds.lowCrash->playCount(), 0);               // the body never touched the ground
}

TEST(Ride, FullBrakeFrom170StopsStraightOnLockedWheels) {
    BikeWorld w;
    BikeControl& b = w.addRider(defaultBikeEntry(), kRunway);
    ASSERT_TRUE(rideUpTo(w, b, 170.0f));
    const glm::vec3 from = b.node().position();
    const double t0 = w.now();
    // Converted to m/s because the bounds below are v squared over twice the deceleration. From
    // 170 units, about 63 m/s, they come to roughly 202 m at 1 g and 674 m at 0.3 g.
    const float v0 = b.speed / kUnit;
    w.input.setKey(engine::Key::W, false);
    w.input.setKey(engine::Key::S, true);
    bool locked = false;
    ASSERT_TRUE(w.until(
        [&] {
            // Latched, since both wheels need to stand still in the same step only once during the
            // stop.
            locked = locked || (rearWheel(b).rpm() == 0.0f && frontWheel(b).rpm() == 0.0f);
            // S also drives the bike backwards, and b.speed is positive in reverse too. If one
            // step jumps past the band below 1, the sign of the forward velocity still ends the
            // wait.
            return b.speed < 1.0f || glm::dot(b.rigidbody()->velocity(), b.node().forward()) <= 0.0f;
        },
        60.0f));
    const float distance = glm::length(b.node().position() - from);
    report("brake distance from 170 (m)", distance);
    report("brake time from 170 (s)", w.now() - t0);
    EXPECT_TRUE(locked);
    // Between a 1 g stop and a 0.3 g one: the tyres' sliding grip decides.
    EXPECT_GT(distance, v0 * v0 / (2.0f * 9.81f * 1.0f));
    EXPECT_LT(distance, v0 * v0 / (2.0f * 9.81f * 0.3f));
    EXPECT_LT(std::fabs(b.node().position().x - from.x), 2.0f);
    EXPECT_GT(b.node().up().y, 0.95f);
}

TEST(Ride, TheHandbrakeLocksAndSkidsTheRearWheelOnly) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    ASSERT_TRUE(rideUpTo(w, b, 80.0f));
    const float before = b.speed;
    w.input.setKey(engine::Key::Space, true);  // throttle stays open
    w.seconds(0.5f);
    ASSERT_TRUE(b.brake);
    engine::WheelHit hit;
    ASSERT_TRUE(rearWheel(b).getGroundHit(hit));
    // The rpm of a wheel rolling without slip: metres per minute over the circumference. At 80
    // units, 29.6 m/s, a 0.3 m radius would give about 943 rpm.
    const float rolling = 60.0f * (b.speed / kUnit) / (2.0f * 3.14159f * rearWheel(b).radius);
    report("rear wheel rpm under handbrake", rearWheel(b).rpm());
    report("rear forward slip under handbrake", hit.forwardSlip);
    // Measured against free rolling: the rear must turn at under 5% of that rate, while the front
    // keeps over 80%.
    EXPECT_LT(std::fabs(rearWheel(b).rpm()), 0.05f * rolling);
    EXPECT_GT(hit.forwardSlip, 0.5f);  // positive: the wheel turns slower than the ground
    EXPECT_GT(frontWheel(b).rpm(), 0.8f * rolling);
    EXPECT_LT(b.speed, before);
    EXPECT_GT(b.gripDivisor(), 1.1f);  // the rear tyre loses grip under the handbrake
}

TEST(Ride, BackwardThrottleReversesUpToTheBackwardLimit) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    w.input.setKey(engine::Key::S, true);
    const float limit = std::min(b.bikeSetting.LimitBackwardSpeed, b.redlineSpeed(0));
    float top = 0.0f;
    for (int i = 0; i < 20 * 50; ++i) {
        w.step();
        top = std::max(top, b.speed);
    }
    report("reverse top speed", top);
    EXPECT_EQ(b.currentGear, 0);
    EXPECT_TRUE(b.Backward);
    // The speed figure carries no direction, so only this sign proves that the bike moved
    // backwards.
    EXPECT_LT(glm::dot(b.rigidbody()->velocity(), b.node().forward()), 0.0f);
    EXPECT_GE(top, 0.9f * limit);
    EXPECT_LE(top, 1.05f * limit);  // the limiter's brake acts from the step after the limit
}

TEST(Ride, ABoostDrainsInFiveSecondsAndReturnsTwoSecondsAfterItRanOut) {
    BikeWorld w;
    BikeControl& b = w.addRider();
    ASSERT_TRUE(rideUpTo(w, b, 60.0f));
    ASSERT_GE(b.currentGear, 2);
    w.input.setKey(engine::Key::LeftShift, true);
    ASSERT_TRUE(w.until([&] { return b.boosting(); }, 1.0f));
    const double start = w.now() - BikeWorld::kStep;  // the step that began the boost
    // An exact comparison, so the charge has to land on zero itself; merely coming close would run
    // into the timeout.
    ASSERT_TRUE(w.until([&] { return b.powerShift == 0.0f; }, 10.0f));
    const double empty = w.now();
    // Shift is still down here, so the two seconds are measured with the boost key held
    // throughout.
    ASSERT_TRUE(w.until([&] { return b.boostAllowed(); }, 10.0f));
    const double again = w.now();
    report("boost lasted (s)", empty - start);
    report("boost back after (s)", again - empty);
    EXPECT_NEAR(empty - start, 5.0, 0.05);
    EXPECT_NEAR(again - empty, 2.0, 0.05);
    EXPECT_GT(b.node().up().y, 0.95f);
}

TEST(Ride, AJumpOffTheRampLandsUprightAndRidesOn) {
    const content::TestGroundLayout& g = content::testGroundLayout();
    BikeWorld w;
    BikeControl& b = w.addRider(defaultBikeEntry(), {g.rampLaneX, 0.0f, g.rampStartZ - 70.0f});
    w.input.setKey(engine::Key::W, true);
    const float lip = g.rampStartZ + g.rampLength;
    // Take-off is counted from the bike's origin passing the lip, when a wheel may still be on the
    // ramp.
    ASSERT_TRUE(w.until([&] { return b.node().position().z > lip; }, 20.0f));
    const float takeOff = b.speed;
    const double t0 = w.now();
    float highest = 0.0f;
    bool flew = false;
    ASSERT_TRUE(w.until(
        [&] {
            highest = std::max(highest, b.node().position().y);
            // Both wheels must have been off the ground together before contact counts as a
            // landing. Without this latch the wait could end at once, with the wheels still on the
            // ramp.
            flew = flew || (!frontWheel(b).isGrounded() && !rearWheel(b).isGrounded());
            return flew && frontWheel(b).isGrounded() && rearWheel(b).isGrounded();
        },
        5.0f));
    report("take-off speed", takeOff);
    report("air time (s)", w.now() - t0);
    report("landed at z (m)", b.node().position().z - lip);
    w.seconds(2.0f);
    report("speed 2 s after landing", b.speed);
    EXPECT_GT(b.node().up().y, 0.95f);
    EXPECT_GT(b.node().forward().z, 0.95f);
    EXPECT_TRUE(rearWheel(b).isGrounded());
    EXPECT_TRUE(frontWheel(b).isGrounded());
    EXPECT_GT(b.speed, takeOff * 0.8f);
    EXPECT_LT(std::fabs(b.node().position().x - g.rampLaneX), 3.0f);
}

TEST(Ride, ABikeDrivenIntoTheWallAtFullSpeedStopsAtIt) {
    const content::TestGroundLayout& g = content::testGroundLayout();
    BikeWorld w;
    // The long run-up lets the bike get near its top speed, which the check on atWall confirms.
    BikeControl& b = w.addRider(defaultBikeEntry(), {g.wallLaneX, 0.0f, g.wallZ - 2300.0f});
    const float limit = reachableTop(b);
    w.input.setKey(engine::Key::W, true);
    float atWall = 0.0f, furthest = -1e9f;
    for (int i = 0; i < 60 * 50; ++i) {
        w.step();
        const float z = b.node().position().z;
        // Overwritten on each step taken more than 10 m short of the wall, so it ends as the last
        // speed before that zone.
        if (z < g.wallZ - 10.0f) atWall = b.speed;
        // Keeps the extreme of the whole ride, so a bike that passed the face and came back would
        // still be caught.
        furthest = std::max(furthest, z);
    }
    report("speed 10 m before the wall", atWall);
    report("furthest z past the wall's face (m)", furthest - g.wallZ);
    EXPECT_GT(atWall, 0.85f * limit);
    EXPECT_LT(furthest, g.wallZ);
    EXPECT_LT(b.node().position().z, g.wallZ);
    EXPECT_LT(b.speed, 20.0f);
    EXPECT_GE(b.bikeSounds.lowCrash->playCount(), 1);
}

}  // namespace

namespace {

// The shipped tuning rides as well as the defaults: every bike of data/bikes.json reaches its
// own top speed on its wheels without its body ever touching the ground.
TEST(Ride, EveryShippedBikeRidesUpToItsTopSpeedOnItsWheels) {
    const BikeCatalogResult catalog = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    // Stops the test before the catalogue is dereferenced if the file failed to load.
    ASSERT_TRUE(catalog.isValid()) << catalog.error;
    for (const BikeEntry& e : catalog.catalog->bikes) {
        SCOPED_TRACE(e.name);
        // A fresh world for each bike, so its clock starts anew and no earlier bike is in the way.
        BikeWorld w;
        BikeControl& b = w.addRider(e, kRunway);
        w.input.setKey(engine::Key::W, true);
        float top = 0.0f, lowest = 1.0f;
        double reached = -1.0;
        for (int i = 0; i < 60 * 50; ++i) {
            w.step();
            top = std::max(top, b.speed);
            lowest = std::min(lowest, b.node().up().y);
            if (reached < 0.0 && b.speed >= 0.9f * e.tuning.LimitForwardSpeed) reached = w.now();
        }
        report((e.name + ": top speed").c_str(), top);
        report((e.name + ": 90% of its limit after s").c_str(), reached);
        // Measured against the bike's own limit, not reachableTop, so gearing that runs out below
        // 90% of it fails: a limit of 200 needs at least 180.
        EXPECT_GE(top, 0.9f * e.tuning.LimitForwardSpeed);
        EXPECT_LE(top, 1.02f * e.tuning.LimitForwardSpeed);
        EXPECT_GT(lowest, 0.95f);
        EXPECT_EQ(b.bikeSounds.lowCrash->playCount(), 0);
    }
}

}  // namespace
