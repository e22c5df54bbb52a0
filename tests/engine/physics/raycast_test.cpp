#include "physics_fixture.h"

using engine::BoxCollider;
using engine::Node;
using engine::QueryTriggers;
using engine::RaycastHit;

// Along +z from the origin: a trigger at z 2 (layer 0), a wall at z 5 (layer 3) that is a child
// of "Street", a body's rear collider at z 8 (layer 0) whose node is a child of the body.
class PhysicsRaycastTest : public PhysicsTest {
protected:
    BoxCollider *trigger, *wall, *rear;
    engine::RigidBody* body;
    Node* street;

    void SetUp() override {
        physics.setGravity({0, 0, 0});
        Node* gate = world.createNode("Gate");
        gate->setPosition({0, 0, 2});
        trigger = gate->addComponent<BoxCollider>();
        trigger->isTrigger = true;
        street = world.createNode("Street");
        Node* w = world.createNode("Wall", street);
        w->setPosition({0, 0, 5});
        w->setLayer(3);
        wall = w->addComponent<BoxCollider>();
        Node* bike = world.createNode("Bike");
        bike->setPosition({0, 0, 9});
        body = bike->addComponent<engine::RigidBody>();
        bike->addComponent<BoxCollider>()->center = {0, 0, 1};
        Node* r = world.createNode("Rear", bike);
        r->setLocalPosition({0, 0, -1});
        rear = r->addComponent<BoxCollider>();
        step();
    }
};

TEST_F(PhysicsRaycastTest, LayerMaskAndTriggerChoicePickTheHit) {
    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        BoxCollider* expected;
        float distance;
    };
    const Case cases[] = {
        {engine::kAllLayers, QueryTriggers::Ignore, wall, 4.5f},
        {engine::kAllLayers, QueryTriggers::Collide, trigger, 1.5f},
        {~(1u << 3), QueryTriggers::Ignore, rear, 7.5f},   // past the wall: the body
        {1u << 3, QueryTriggers::Collide, wall, 4.5f},     // only layer 3
        {1u << 7, QueryTriggers::Collide, nullptr, 0.0f},  // nothing on that layer
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        RaycastHit hit;
        const bool any = physics.raycast({0, 0, 0}, {0, 0, 2}, 50.0f, hit, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected != nullptr) << i;
        if (!any) continue;
        EXPECT_EQ(hit.collider, c.expected) << i;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << i;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << i;
    }
}

TEST_F(PhysicsRaycastTest, HitsNameTheirBodyAndRoot) {
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.node(), &wall->node());
    EXPECT_EQ(hit.rootNode(), street);

    ASSERT_TRUE(physics.raycast({0, 0, 7}, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider, rear);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.node(), &rear->node());
    EXPECT_EQ(hit.bodyNode(), &body->node());
    EXPECT_EQ(hit.rootNode(), &body->node());
}

TEST_F(PhysicsRaycastTest, RaycastAllAndSphereCast) {
    const auto hits = physics.raycastAll({0, 0, 0}, {0, 0, 1}, 50.0f, engine::kAllLayers, QueryTriggers::Collide);
    ASSERT_EQ(hits.size(), 4u);  // trigger, wall, rear, front: nearest first
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, wall);
    EXPECT_EQ(hits[2].collider, rear);
    EXPECT_EQ(hits[3].rigidbody, body);

    RaycastHit hit;
    // Offset so a ray would miss the 1 m wall; a 0.5 m sphere still grazes it.
    ASSERT_TRUE(physics.sphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, 50.0f, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(physics.raycast({0.9f, 0, 0}, {0, 0, 1}, 50.0f, hit));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 50.0f, hit));  // no direction: no hit
}
