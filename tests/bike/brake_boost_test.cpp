#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "bike_fixture.h"
#include "engine/physics/wheel_collider.h"

// The shipped bikes answer their brake and their boost at once: ridden at full throttle, the
// rear tyre pulls at its grip instead of spinning up to the limiter, so a brake press meets a
// wheel that rolls with the road, and a boost has grip left to use.
namespace {

constexpr float kUnit = 2.7f;  // speed units per m/s
constexpr float kG = 9.81f;
const glm::vec3 kRunway = content::testGroundLayout().runStart;

const BikeCatalog& shippedBikes() {
    static const BikeCatalogResult catalog = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    EXPECT_TRUE(catalog.isValid()) << catalog.error;
    return *catalog.catalog;
}

void report(const std::string& what, double value) { std::printf("[brakes] %s: %.2f\n", what.c_str(), value); }

// Full throttle from rest to `speed`; false when the bike never gets there.
bool rideUpTo(BikeWorld& w, BikeControl& b, float speed) {
    w.input.setKey(engine::Key::W, true);
    return w.until([&] { return b.speed >= speed; }, 60.0f);
}

// From 40, 80 and 120 and from just below the top speed, after full throttle all the way: 0.2 s
// after the press the bike is slower than at it, and over the first second it slows at 0.6 g or
// more on average.
TEST(BrakeAnswer, EveryShippedBikeSlowsWithinAFifthOfASecondAndAtSixTenthsOfGFromAnySpeed) {
    for (const BikeEntry& e : shippedBikes().bikes) {
        for (const float from : {40.0f, 80.0f, 120.0f, 0.97f * e.tuning.LimitForwardSpeed}) {
            SCOPED_TRACE(e.name + " from " + std::to_string(from));
            BikeWorld w;
            BikeControl& b = w.addRider(e, kRunway);
            ASSERT_TRUE(rideUpTo(w, b, from));
            const float atPress = b.speed;
            w.input.setKey(engine::Key::W, false);
            w.input.setKey(engine::Key::S, true);
            w.seconds(0.2f);
            EXPECT_LT(b.speed, atPress);
            w.seconds(0.8f);
            const float g = (atPress - b.speed) / kUnit / 1.0f / kG;
            report(e.name + " mean deceleration over 1 s from " + std::to_string(static_cast<int>(from)) + " (g)", g);
            EXPECT_GE(g, 0.6f);
        }
    }
}

// The engine follows the road through the gears: the automatic shifts up before the limiter,
// and the rear tyre never runs far ahead of the road.
TEST(BrakeAnswer, FullThrottleNeverSpinsTheRearTyreNorHoldsTheEngineAtTheLimiter) {
    for (const BikeEntry& e : shippedBikes().bikes) {
        SCOPED_TRACE(e.name);
        BikeWorld w;
        BikeControl& b = w.addRider(e, kRunway);
        w.input.setKey(engine::Key::W, true);
        int limiterSteps = 0;
        float worstSlip = 0.0f;
        for (int i = 0; i < 30 * 50; ++i) {
            w.step();
            if (b.motorRPM > 5300.0f) ++limiterSteps;
            engine::WheelHit hit;
            if (b.speed > 20.0f && rearWheel(b).getGroundHit(hit)) worstSlip = std::max(worstSlip, -hit.forwardSlip);
        }
        report(e.name + " worst rear slip on full throttle above 20", worstSlip);
        // On the rising side of the tyre's curve (its grip peaks at slip 0.4): gripping, not spinning.
        float mostSlip = 0.0f;
        for (const BikeControl::SlipPoint& p : e.tuning.driveSlip) mostSlip = std::max(mostSlip, p.slip);
        EXPECT_LT(worstSlip, mostSlip + 0.2f);
        EXPECT_LT(limiterSteps, 25);  // half a second: a gear change's delay at most
    }
}

// The traction drive kept the bikes' pace: 0 to 100 within 10 % of what each bike did while
// its rear tyre still spun at the limiter (Scout 6.42 s, Harley 6.36, Duke 5.40, R1 5.10).
TEST(BrakeAnswer, ZeroToHundredStaysWithinATenthOfTheSpinningDrivesTimes) {
    const float before[] = {6.42f, 6.36f, 5.40f, 5.10f};
    const auto& bikes = shippedBikes().bikes;
    ASSERT_EQ(bikes.size(), std::size(before));
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        SCOPED_TRACE(bikes[i].name);
        BikeWorld w;
        BikeControl& b = w.addRider(bikes[i], kRunway);
        ASSERT_TRUE(rideUpTo(w, b, 100.0f));
        const double t = w.now();
        report(bikes[i].name + " 0 to 100 (s)", t);
        EXPECT_NEAR(t, before[i], 0.1 * before[i]);
    }
}

// A held boost from speed 84 is ahead of the same ride without it from its first half-second.
TEST(BoostAnswer, AHeldBoostIsFasterThanNoneFromItsFirstHalfSecond) {
    for (const BikeEntry& e : shippedBikes().bikes) {
        SCOPED_TRACE(e.name);
        float with[3] = {}, without[3] = {};
        for (const bool boost : {false, true}) {
            BikeWorld w;
            BikeControl& b = w.addRider(e, kRunway);
            ASSERT_TRUE(rideUpTo(w, b, 84.0f));
            w.input.setKey(engine::Key::LeftShift, boost);
            float* out = boost ? with : without;
            w.seconds(0.5f);
            out[0] = b.speed;
            w.seconds(0.5f);
            out[1] = b.speed;
            w.seconds(1.0f);
            out[2] = b.speed;
            if (boost) {
                EXPECT_TRUE(b.boosting());
            }
        }
        report(e.name + " gain of a boost after 0.5 s", with[0] - without[0]);
        report(e.name + " gain of a boost after 2 s", with[2] - without[2]);
        EXPECT_GT(with[0], without[0] + 1.0f);
        EXPECT_GT(with[1], without[1] + 2.0f);
        EXPECT_GT(with[2], without[2] + 4.0f);
    }
}

}  // namespace
