#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "bike/bike_catalog.h"
#include "bike/bike_control.h"
#include "bike/player_bike_input.h"
#include "content/visuals/bike_builder.h"
#include "content/track/test_ground.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

// A world with real physics, an input service and (unless asked otherwise) the test ground.
// Frames are one physics step long, so step(n) is n physics steps and n frame updates.
struct BikeWorld {
    static constexpr float kStep = 0.02f;

    engine::World world;
    engine::Input input;
    std::unique_ptr<engine::PhysicsWorld> physics;

    explicit BikeWorld(bool ground = true) {
        world.services().set<engine::Input>(&input);
        physics = std::make_unique<engine::PhysicsWorld>(world);
        if (ground) content::buildTestGround(world);
    }
    ~BikeWorld() { physics.reset(); }

    BikeControl& addBike(const BikeEntry& entry = defaultBikeEntry(), glm::vec3 at = {0.0f, 0.0f, 0.0f},
                         float yaw = 0.0f) {
        return *content::buildBike(world, entry, at, yaw).control;
    }
    // A bike ridden by "the player": inputs come from `input` in simple mode.
    BikeControl& addRider(const BikeEntry& entry = defaultBikeEntry(), glm::vec3 at = {0.0f, 0.0f, 0.0f}) {
        BikeControl& b = addBike(entry, at);
        attachPlayerInput(b);
        b.activeControl = true;
        return b;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            input.beginFrame();
            world.tick(kStep);
        }
    }
    void seconds(float s) { step(static_cast<int>(s / kStep + 0.5f)); }
    double now() const { return world.time().fixedTime(); }

    // Runs steps until `done` holds or `limit` seconds pass; returns whether it held.
    template <class Done>
    bool until(Done done, float limit) {
        const int steps = static_cast<int>(limit / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }
};

inline engine::WheelCollider& frontWheel(const BikeControl& b) { return *b.wheelRecords()[0].collider; }
inline engine::WheelCollider& rearWheel(const BikeControl& b) { return *b.wheelRecords()[1].collider; }
