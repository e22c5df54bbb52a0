#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"
#include "race/obstacle_triggers.h"

namespace {

// A crate standing in its trigger volume at the origin, the player's bike (tagged on its body
// node; its collider sits on a child, like a wheel) and an opponent's, both kinematic, parked
// away from it.
struct ObstacleScene {
    static constexpr float kStep = 0.02f;
    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::Node* crate = nullptr;
    engine::RigidBody* crateBody = nullptr;
    engine::Node* player = nullptr;
    engine::Node* opponent = nullptr;
    engine::Weak<engine::Node> crateRef;

    ObstacleScene() {
        engine::Node* holder = world.createNode("Obstacle_0");
        crate = world.createNode("Body_crate", holder);
        crate->setLocalPosition({0.0f, 0.5f, 0.0f});
        crateBody = crate->addComponent<engine::RigidBody>();
        crateBody->setMass(20.0f);
        crateBody->setIsKinematic(true);
        crate->addComponent<engine::BoxCollider>();
        crateRef = crate;
        engine::Node* trigger = world.createNode("Trigger", holder);
        auto* volume = trigger->addComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->center = {0.0f, 0.5f, 0.0f};
        volume->size = {2.2f, 1.6f, 2.2f};
        auto* knock = trigger->addComponent<Obstacle_Triggers>();
        knock->target = crate;
        knock->lifeTime = 10.0f;

        player = bike("Player_Bike", "Player");
        opponent = bike("AI_Bike", "Untagged");
    }
    engine::Node* bike(const char* name, const char* tag) {
        engine::Node* n = world.createNode(name);
        n->setTag(tag);
        n->setPosition({0.0f, 0.5f, -20.0f});
        n->addComponent<engine::RigidBody>()->setIsKinematic(true);
        world.createNode("Wheel", n)->addComponent<engine::SphereCollider>()->radius = 0.3f;
        return n;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.tick(kStep);
    }
    void rideThrough(engine::Node* who) {
        who->setPosition({0.0f, 0.5f, 1.3f});  // in the volume, clear of the crate itself
        steps(2);
        who->setPosition({0.0f, 0.5f, -20.0f});
        steps(2);
    }
};

TEST(Obstacle_Triggers, ThePlayerKnocksTheObjectOverAndItGoesAfterItsLifeTime) {
    ObstacleScene s;
    s.steps(1);
    s.rideThrough(s.opponent);
    EXPECT_TRUE(s.crateBody->isKinematic());  // only the player sets it off

    const double hit = s.world.time().time();
    s.rideThrough(s.player);
    EXPECT_FALSE(s.crateBody->isKinematic());
    EXPECT_NEAR(s.crateBody->velocity().x, 1.0f, 0.05f);

    // A second entry pushes again but does not put the removal off.
    s.steps(100);
    s.crateBody->setVelocity(glm::vec3(0.0f));
    s.rideThrough(s.player);
    EXPECT_NEAR(s.crateBody->velocity().x, 1.0f, 0.05f);
    while (s.world.time().time() < hit + 9.9) s.steps(1);
    EXPECT_TRUE(s.crateRef);
    s.steps(10);
    EXPECT_FALSE(s.crateRef);
}

}  // namespace
