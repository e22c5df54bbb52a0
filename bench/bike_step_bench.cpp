#include <benchmark/benchmark.h>

#include <vector>

#include "bike/bike_catalog.h"
#include "bike/bike_control.h"
#include "content/visuals/bike_builder.h"
#include "content/track/test_ground.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

// The cost of one physics step per bike: N bikes riding on the test ground's flat, each
// step being the bikes' own step, the physics world's step (wheels included) and the frame
// update, as a race runs them. Target: at most 20 us per bike per step with 4 bikes,
// growing no faster than linearly with the number of bikes.
namespace {

constexpr float kStep = 0.02f;
constexpr int kRideSteps = 400;  // then the bikes go back to their start, untimed

struct PhysicsProfileSum {
    double sync = 0.0, wheels = 0.0, simulate = 0.0;
    void add(const engine::PhysicsProfile& p) {
        sync += p.sync;
        wheels += p.wheels;
        simulate += p.simulate;
    }
};

struct Rider {
    BikeControl* bike;
    glm::vec3 start;
};

void place(std::vector<Rider>& riders) {
    for (const Rider& r : riders) {
        engine::RigidBody* body = r.bike->rigidbody();
        body->node().setPosition(r.start);
        body->node().setRotation(glm::quat(1, 0, 0, 0));
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

void BM_BikeStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    engine::PhysicsWorld physics(world);
    content::buildTestGround(world);
    const BikeEntry entry = defaultBikeEntry();
    std::vector<Rider> riders;
    for (int i = 0; i < count; ++i) {
        // A grid on the flat, 8 m apart across and 20 m along, all riding toward +z.
        const glm::vec3 ground{-60.0f + 8.0f * static_cast<float>(i % 16), 0.0f,
                               -1500.0f + 20.0f * static_cast<float>(i / 16)};
        BikeControl* bike = content::buildBike(world, entry, ground).control;
        bike->setThrottle(1.0f);
        bike->intent.steer = static_cast<float>(i % 3 - 1) * 0.05f;
        riders.push_back({bike, bike->node().position()});
    }
    world.tick(kStep);

    PhysicsProfileSum sum;
    int stepsSinceReset = 0;
    for (auto _ : state) {
        world.tick(kStep);
        sum.add(physics.profile());
        if (++stepsSinceReset == kRideSteps) {
            state.PauseTiming();
            place(riders);
            stepsSinceReset = 0;
            state.ResumeTiming();
        }
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["bikes"] = static_cast<double>(count);
    state.counters["us_per_bike"] =
        benchmark::Counter(steps * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wheels_us"] = sum.wheels / steps;
    state.counters["simulate_us"] = sum.simulate / steps;
    state.counters["sync_us"] = sum.sync / steps;
}

}  // namespace

BENCHMARK(BM_BikeStep)->Arg(1)->Arg(4)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
