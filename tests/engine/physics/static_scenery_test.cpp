#include <glm/geometric.hpp>

#include "engine/physics/static_scenery.h"
#include "physics_fixture.h"

using engine::BoxCollider;
using engine::Node;
using engine::QueryTriggers;
using engine::RaycastHit;

// Scenery under StaticScenery is placed once and never polled (and may be merged into a few
// objects for the physics); every answer must still name the collider it came from: its node,
// tag and layer, its trigger, its friction.
class StaticSceneryTest : public PhysicsTest {
protected:
    Node* street = nullptr;
    BoxCollider *barrier, *house, *gate, *ice, *tarmac;

    BoxCollider* part(const char* name, glm::vec3 at, glm::vec3 size, int layer = 0) {
        Node* n = world.createNode(name, street);
        n->setPosition(at);
        n->setLayer(layer);
        auto* box = n->addComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    void SetUp() override {
        street = world.createNode("Street");
        street->addComponent<engine::StaticScenery>();
        barrier = part("Barrier", {0, 1, 5}, {4, 2, 0.5f}, 3);
        barrier->node().setTag("Barrier");
        house = part("House", {0, 1, 12}, {8, 2, 4});
        house->node().setTag("Building");
        gate = part("Gate", {0, 1, 2}, {4, 2, 0.2f});
        gate->isTrigger = true;
        // Two strips side by side in the same square of ground.
        ice = part("Ice", {-20, -0.5f, 0}, {10, 1, 60});
        ice->friction = 0.0f;
        tarmac = part("Tarmac", {20, -0.5f, 0}, {10, 1, 60});
        tarmac->friction = 1.0f;
        step();
    }
};

TEST_F(StaticSceneryTest, RaysNameTheMergedColliderItsTagAndLayer) {
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider, barrier);
    EXPECT_EQ(hit.node()->tag(), "Barrier");
    EXPECT_EQ(hit.rootNode(), street);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);

    ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit, engine::kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider, gate);  // a trigger stays one

    ASSERT_TRUE(physics.raycast({0, 1, 0}, {0, 0, 1}, 50.0f, hit, ~(1u << 3)));
    EXPECT_EQ(hit.collider, house);  // past the barrier's layer
    EXPECT_EQ(hit.node()->tag(), "Building");

    ASSERT_TRUE(physics.raycast({-20, 3, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider, ice);
    ASSERT_TRUE(physics.raycast({20, 3, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider, tarmac);
}

TEST_F(StaticSceneryTest, ContactsNameTheColliderAndUseItsFriction) {
    engine::RigidBody* onIce = box("OnIce", {-20, 0.5f, -20});
    engine::RigidBody* onTarmac = box("OnTarmac", {20, 0.5f, -20});
    for (engine::RigidBody* b : {onIce, onTarmac}) b->node().getComponent<BoxCollider>()->friction = 0.0f;
    auto* log = onTarmac->node().addComponent<ContactLog>();
    step(5);
    ASSERT_FALSE(log->collisions.empty());
    EXPECT_EQ(log->collisions.front().collider, tarmac);
    onIce->setVelocity({0, 0, 10});
    onTarmac->setVelocity({0, 0, 10});
    run(1.0f);
    EXPECT_GT(onIce->node().position().z, -11.0f);  // slid on as thrown
    // Held back by the tarmac's friction: a contact that took the ice's would slide as far.
    EXPECT_GT(onIce->node().position().z - onTarmac->node().position().z, 1.5f);
}
