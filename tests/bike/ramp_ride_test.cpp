#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>

#include "content/track/track_builder.h"
#include "content/track/track_data.h"
#include "content/track/track_layout.h"
#include "rider_fixture.h"

// Every ramp of every shipped track, ridden straight down the middle at full throttle in both
// directions by every shipped bike, from a slow, a racing and a flat-out run-up: a jump every
// time (the bike flies as long as its lip throws it), never a crash, and it lands upright on
// the road.
namespace {

constexpr float kUnit = 2.7f;    // speed units per m/s
constexpr float kRunUp = 50.0f;  // metres of road before the ramp's foot
constexpr float kTowed = 30.0f;  // of which the bike is held at its speed while its wheels spin up
constexpr float kLookAhead = 15.0f;

float yawOf(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// Seconds a bike leaving a lip of `slope` at `speed` (units) flies to the height of the ramp's
// foot, falling at gravity and the bikes' air press (1.25 g).
float flightFromLip(float speed, float slope, float height) {
    const float g = 1.25f * 9.81f;
    const float v = speed / kUnit;
    const float up = v * std::sin(std::atan(slope));
    return (up + std::sqrt(up * up + 2.0f * g * height)) / g;
}

struct Ride {
    bool crashed = false;
    bool landed = false;
    float longestFlight = 0.0f;  // seconds
    float upright = 1.0f;        // the bike's up.y at the end
};

// Full throttle from `speed` at `from` along the line, steered along the centre line, until the
// bike has landed past the ramp's stretch (`distance` metres on) or crashed.
Ride rideOver(RiderWorld& w, const content::TrackLayout& layout, const BikeEntry& e, float from, bool reverse,
              float distance, float speed) {
    const float length = layout.length();
    const bool closed = layout.data().closed;
    const content::LineSample start = layout.at(from);
    const glm::vec3 forward = reverse ? -start.forward : start.forward;
    BikeControl& bike = w.addBike(e, layout.surfacePoint(from, 0.0f), yawOf(forward));
    bike.activeControl = true;
    w.step();
    // In the gear the automatic would be in at that speed, towed until the wheels roll with it.
    while (bike.currentGear + 1 < static_cast<int>(e.tuning.gears.size()) &&
           bike.redlineSpeed(bike.currentGear) < 1.15f * speed)
        ++bike.currentGear;
    const glm::vec3 p0 = bike.node().position();
    Ride ride;
    w.until(
        [&] {
            const float along = glm::dot(bike.node().position() - p0, forward);
            if (along < kTowed) {
                bike.rigidbody()->setVelocity(bike.node().forward() * (speed / kUnit));
            }
            float aim = from + (reverse ? -1.0f : 1.0f) * (along + kLookAhead);
            if (closed) aim = std::fmod(aim + length, length);
            const glm::vec3 local = bike.node().inverseTransformPoint(layout.surfacePoint(aim, 0.0f));
            bike.intent.steer = glm::clamp(local.x / kLookAhead, -1.0f, 1.0f);
            bike.setThrottle(1.0f);
            if (along > kRunUp - 5.0f && bike.airborne)
                ride.longestFlight = std::max(ride.longestFlight, bike.flightTime());
            ride.landed = along > distance && !bike.airborne;
            return ride.landed || bike.crashedOnce;
        },
        20.0f);
    ride.crashed = bike.crashedOnce;
    ride.upright = bike.node().up().y;
    // Out of the way of the next ride.
    bike.node().root()->setActive(false);
    return ride;
}

TEST(RampRide, EveryShippedBikeJumpsEveryShippedRampStraightAndLandsUpright) {
    const auto tracks = content::loadTracks(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(tracks.isValid()) << tracks.error;
    const BikeCatalogResult catalog = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    ASSERT_TRUE(catalog.isValid()) << catalog.error;
    int rides = 0;
    for (const content::TrackData& track : *tracks.value) {
        const auto layout = content::layoutTrack(track);
        ASSERT_TRUE(layout.isValid()) << layout.error;
        RiderWorld w(false);
        content::TrackBuildOptions options;
        options.scenery = false;
        content::buildTrack(w.world, *layout.value, options);
        for (std::size_t r = 0; r < track.ramps.size(); ++r) {
            const content::RampDef& ramp = track.ramps[r];
            const float end = ramp.at + ramp.length + ramp.top + ramp.down;
            for (const bool reverse : {false, true}) {
                const float from = reverse ? end + kRunUp : ramp.at - kRunUp;
                // Landed on the stretch after the ramp that the validator keeps straight.
                const float distance = kRunUp + (end - ramp.at) + 20.0f;
                for (const BikeEntry& e : catalog.catalog->bikes) {
                    float racingFlight = 0.0f;
                    // Up to the fastest the track's check gives room to land from: 1.1 times
                    // the speed its straights are ridden at (its speed orders' top speed).
                    const float fastest =
                        std::min(0.97f * e.tuning.LimitForwardSpeed, 1.1f * track.speedNodes.topSpeed * kUnit);
                    for (const float speed : {60.0f, 120.0f, fastest}) {
                        const std::string what = track.id + " ramp " + std::to_string(r) +
                                                 (reverse ? " backwards" : "") + ", " + e.name + " at " +
                                                 std::to_string(static_cast<int>(speed));
                        SCOPED_TRACE(what);
                        const Ride ride = rideOver(w, *layout.value, e, from, reverse, distance, speed);
                        EXPECT_FALSE(ride.crashed);
                        EXPECT_TRUE(ride.landed);
                        EXPECT_GT(ride.upright, 0.9f);
                        // A flight as the lip throws it: a kick from the ramp's foot or a bounce
                        // off the landing would fly far longer.
                        const float lip = 1.5f * ramp.height / (reverse ? ramp.down : ramp.length);
                        const float expected = flightFromLip(speed, lip, ramp.height);
                        EXPECT_GT(ride.longestFlight, 0.6f * expected);  // shorter onto a rising road
                        EXPECT_LT(ride.longestFlight, 1.3f * expected);
                        if (speed == 120.0f) racingFlight = ride.longestFlight;
                        std::printf("[ramps] %s: flight %.2f s\n", what.c_str(), ride.longestFlight);
                        ++rides;
                    }
                    // At racing speed a ramp is a jump worth the bonus (shown from 0.5 s).
                    EXPECT_GE(racingFlight, 0.5f)
                        << track.id << " ramp " << r << (reverse ? " backwards " : " ") << e.name;
                }
            }
        }
    }
    std::printf("[ramps] straight rides over shipped ramps: %d\n", rides);
    EXPECT_GT(rides, 0);
}

}  // namespace
