#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

// A world with physics; steps are whole 0.02 s physics steps.
class PhysicsTest : public ::testing::Test {
protected:
    engine::World world;
    engine::PhysicsWorld physics{world};

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.tick(0.02f);
    }
    void run(float seconds) { step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    // A static box whose top face lies at y = top.
    engine::BoxCollider* ground(float top = 0.0f, glm::vec3 size = {400, 1, 400}) {
        engine::Node* n = world.createNode("Ground");
        n->setPosition({0, top - size.y / 2, 0});
        auto* box = n->addComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // A dynamic box body at position.
    engine::RigidBody* box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1), float mass = 1) {
        engine::Node* n = world.createNode(name);
        n->setPosition(position);
        auto* b = n->addComponent<engine::RigidBody>();
        b->setMass(mass);
        n->addComponent<engine::BoxCollider>()->size = size;
        return b;
    }
};

// Counts the collision and trigger moments its node receives.
class ContactLog : public engine::Component {
public:
    std::vector<engine::Collision> collisions;
    std::vector<engine::Collider*> triggers;
    void onCollisionEnter(const engine::Collision& c) override { collisions.push_back(c); }
    void onTriggerEnter(engine::Collider& other) override { triggers.push_back(&other); }
};
