/*
 * Drops and pushes boxes through a real physics world and checks which nodes hear of contacts, and
 * how collider changes reach the simulation. The fixture's run turns seconds into whole 0.02 s
 * steps, and ContactLog keeps each collision or trigger its node receives. A collider belongs to
 * the body on its own node or on a parent node; without one it is static. Shapes may be edited
 * after addComponent, because they are taken up by the time of the next step.
 */
#include <glm/geometric.hpp>

#include "engine/log.h"
#include "physics_fixture.h"

using engine::BoxCollider;
using engine::Node;
using engine::RigidBody;

using ColliderTest = PhysicsTest;

// A body whose collider sits on a child node: the collider's node and the body's node both
// hear of a new contact, once, and so does the ground; resting on does not repeat it.
TEST_F(ColliderTest, CollisionBeginsOncePerNewContactOnBothSides) {
    BoxCollider* floor = ground(0.0f);
    auto* floorLog = floor->node().addComponent<ContactLog>();
    Node* bike = world.createNode("Bike");
    bike->setPosition({0, 1, 0});
    auto* body = bike->addComponent<RigidBody>();
    Node* shell = world.createNode("Shell", bike);
    auto* shellBox = shell->addComponent<BoxCollider>();
    auto* bikeLog = bike->addComponent<ContactLog>();
    auto* shellLog = shell->addComponent<ContactLog>();

    run(2.0f);
    ASSERT_EQ(bikeLog->collisions.size(), 1u);
    ASSERT_EQ(shellLog->collisions.size(), 1u);
    ASSERT_EQ(floorLog->collisions.size(), 1u);
    // Refers into the log's vector, which may move its elements when a second contact is added, so
    // it must not be read after the next run.
    const engine::Collision& hit = bikeLog->collisions[0];
    EXPECT_EQ(hit.collider, floor);
    // The floor has no body, so rigidbody is null and node falls back to the collider's own node.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.node, &floor->node());
    EXPECT_GT(hit.normal.y, 0.9f);             // from the ground up toward the body
    EXPECT_LT(hit.relativeVelocity.y, -1.0f);  // it was falling onto the ground
    const engine::Collision& seen = floorLog->collisions[0];
    // The other side names the child's collider but the body's node, Bike and not Shell, and its
    // normal points the opposite way.
    EXPECT_EQ(seen.collider, shellBox);
    EXPECT_EQ(seen.rigidbody, body);
    EXPECT_EQ(seen.node, bike);
    EXPECT_LT(seen.normal.y, -0.9f);

    bike->setPosition({0, 1, 0});  // lifted clear; landing again is a new contact
    run(2.0f);
    EXPECT_EQ(bikeLog->collisions.size(), 2u);
    EXPECT_EQ(floorLog->collisions.size(), 2u);
}

TEST_F(ColliderTest, TwoBodiesTouchingEachHearOfTheOther) {
    // Without gravity only A's push moves anything. The faces are 2 m apart, so at 2 m/s they meet
    // after about 1 s, well within the run.
    physics.setGravity({0, 0, 0});
    RigidBody* a = box("A", {0, 0, 0});
    RigidBody* b = box("B", {0, 0, 3});
    auto* logA = a->node().addComponent<ContactLog>();
    auto* logB = b->node().addComponent<ContactLog>();
    a->setVelocity({0, 0, 2});
    run(2.0f);
    ASSERT_EQ(logA->collisions.size(), 1u);
    ASSERT_EQ(logB->collisions.size(), 1u);
    EXPECT_EQ(logA->collisions[0].rigidbody, b);
    EXPECT_EQ(logB->collisions[0].rigidbody, a);
    // The receiver's velocity minus the other's: A moves at +2 and B stands still. The falling
    // bike above has a negative y for the same reason.
    EXPECT_NEAR(logA->collisions[0].relativeVelocity.z, 2.0f, 0.05f);
}

TEST_F(ColliderTest, TriggerEnterReachesBothSidesOnceAndDoesNotStop) {
    Node* gate = world.createNode("Gate");
    gate->setPosition({0, 5, 0});
    auto* trigger = gate->addComponent<BoxCollider>();
    // Spans y 4.5 to 5.5, between the crate's start at 8 and the height it must have fallen below.
    // There is no ground in this world.
    trigger->size = {4, 1, 4};
    trigger->isTrigger = true;
    auto* gateLog = gate->addComponent<ContactLog>();
    RigidBody* body = box("Crate", {0, 8, 0});
    auto* bodyLog = body->node().addComponent<ContactLog>();

    run(1.5f);
    EXPECT_LT(body->node().position().y, 3.0f);  // fell straight through
    ASSERT_EQ(gateLog->triggers.size(), 1u);
    ASSERT_EQ(bodyLog->triggers.size(), 1u);
    EXPECT_EQ(bodyLog->triggers[0], trigger);
    EXPECT_EQ(gateLog->triggers[0], body->node().getComponent<BoxCollider>());
    EXPECT_TRUE(bodyLog->collisions.empty());
}

// The crashed bike swaps colliders at run time: the compound follows, and a disabled
// collider neither holds anything up nor answers rays.
TEST_F(ColliderTest, EnablingAndDisablingCollidersRebuildsTheBody) {
    BoxCollider* floor = ground(0.0f);
    Node* bike = world.createNode("Bike");
    bike->setPosition({0, 1, 0});
    bike->addComponent<RigidBody>();
    auto* tall = bike->addComponent<BoxCollider>();
    tall->size = {1, 2, 1};
    Node* wheel = world.createNode("Wheel", bike);
    auto* low = wheel->addComponent<BoxCollider>();
    low->size = {1, 1, 1};
    // Off from the start, so at first only the tall box makes up the body's shape.
    low->setEnabled(false);

    run(2.0f);
    EXPECT_NEAR(bike->position().y, 1.0f, 0.02f);  // on the tall box
    // The body rests at half the height of its lowest active box: 2 m gives y = 1.0, then 1 m
    // gives 0.5.
    tall->setEnabled(false);
    low->setEnabled(true);
    run(2.0f);
    EXPECT_NEAR(bike->position().y, 0.5f, 0.02f);  // on the small one

    engine::RaycastHit hit;
    floor->setEnabled(false);
    // Cast 3 m to the side of the bike, so only the floor could answer. No step has run since it
    // was disabled: queries must see the change at once.
    EXPECT_FALSE(physics.raycast({3, 5, 0}, {0, -1, 0}, 10.0f, hit));
    run(1.0f);
    EXPECT_LT(bike->position().y, -1.0f);  // nothing holds it now
}

TEST_F(ColliderTest, StaticCollidersMovedBeforeTheFirstStepAreWhereTheNodeIs) {
    Node* road = world.createNode("Road");
    auto* mesh = road->addComponent<engine::MeshCollider>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that (b - a) x (c - a) points up, toward the falling crate.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    road->setPosition({0, 3, 100});  // placed after the collider came: tracks are built so
    road->setTag("street");
    RigidBody* body = box("Crate", {0, 6, 100});
    run(2.0f);
    // The mesh lies at the node's y = 3, and half of the 1 m crate comes on top. The ray below is
    // cast at z = 102 to miss the crate.
    EXPECT_NEAR(body->node().position().y, 3.5f, 0.02f);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 10, 102}, {0, -1, 0}, 20.0f, hit));
    EXPECT_TRUE(hit.node()->compareTag("street"));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f);
}

TEST_F(ColliderTest, InvalidShapesAreReportedAndLeftOut) {
    // Each maker sets its bad values after adding the collider, so the complaint is expected once
    // the step has run and not from addComponent.
    struct Case {
        const char* name;
        void (*make)(Node*);
    };
    const Case cases[] = {
        {"flat box",
         [](Node* n) {
             n->addComponent<BoxCollider>()->size = {1, 0, 1};
         }},
        {"negative sphere", [](Node* n) { n->addComponent<engine::SphereCollider>()->radius = -1; }},
        {"hull of 3 points",
         [](Node* n) {
             // Three points lie in one plane and enclose no volume.
             n->addComponent<engine::ConvexHullCollider>()->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
         }},
        {"mesh index out of range",
         [](Node* n) {
             auto* m = n->addComponent<engine::MeshCollider>();
             m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             // Three vertices allow indices 0 to 2, so 3 is one past the end.
             m->indices = {0, 1, 3};
         }},
    };
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    for (const Case& c : cases) {
        lines.clear();
        Node* n = world.createNode(c.name);
        c.make(n);
        step();
        // Exactly one line, and it must contain the node's name, which is the case's name, so that
        // the message leads to the culprit.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
        engine::RaycastHit hit;
        EXPECT_FALSE(physics.raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10.0f, hit)) << c.name;
        // The removal takes effect during the step, so the next case starts with an empty world.
        world.destroy(n);
        step();
    }
    engine::log::setSink({});
}
