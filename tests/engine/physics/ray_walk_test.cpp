#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_detail.h"

namespace {

using engine::physics_detail::rayTestWorld;

// Every object the walk offers, in order, and the closest hit.
struct Recorder : btCollisionWorld::RayResultCallback {
    mutable std::vector<const btCollisionObject*> offered;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        offered.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

// A street of overlapping boxes and spheres, some moved after the broadphase has settled so
// that both of its trees hold objects; rays of every length and direction (along the axes,
// from inside boxes, through nothing) meet the same objects in the same order as Bullet's own
// walk, with the same closest hit to the bit.
TEST(RayWalk, OffersTheObjectsOfBulletsOwnWalkInItsOrder) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    world.setForceUpdateAllAabbs(false);  // as the game's world: still objects settle into the fixed tree
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-60.0f, 60.0f), size(0.2f, 12.0f), unit(-1.0f, 1.0f);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < 400; ++i) {
        if (i % 3 == 0)
            shapes.push_back(std::make_unique<btSphereShape>(0.5f * size(random)));
        else
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(size(random), 0.3f * size(random), size(random))));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes.back().get());
        btTransform pose(btQuaternion(btVector3(unit(random), 1.0f, unit(random)).normalized(), unit(random)),
                         btVector3(across(random), 0.2f * across(random), across(random)));
        object->setWorldTransform(pose);
        world.addCollisionObject(object.get());
        object->forceActivationState(ISLAND_SLEEPING);  // as the game's static colliders
        objects.push_back(std::move(object));
    }
    for (int step = 0; step < 30; ++step) world.performDiscreteCollisionDetection();
    // A few leave the settled tree for the moving one.
    for (std::size_t i = 0; i < objects.size(); i += 7) {
        btTransform pose = objects[i]->getWorldTransform();
        pose.getOrigin() += btVector3(0.5f, 0.0f, 0.0f);
        objects[i]->setWorldTransform(pose);
        world.updateSingleAabb(objects[i].get());
    }
    world.performDiscreteCollisionDetection();
    ASSERT_GT(broadphase.m_sets[0].m_leaves, 0);
    ASSERT_GT(broadphase.m_sets[1].m_leaves, 0);

    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const btVector3 from(across(random), 0.2f * across(random), across(random));
        btVector3 dir(unit(random), unit(random), unit(random));
        if (i % 5 == 0) dir = btVector3(0.0f, -1.0f, 0.0f);  // a wheel's ray, along an axis
        if (i % 5 == 1) dir = btVector3(1.0f, 0.0f, 0.0f);
        const btVector3 to = from + dir.normalized() * (i % 2 ? 1.0f : 0.5f * size(random) * size(random));
        Recorder ours, bullets;
        rayTestWorld(world, from, to, ours);
        world.rayTest(from, to, bullets);
        ASSERT_EQ(ours.offered, bullets.offered) << "ray " << i;
        ASSERT_EQ(ours.m_collisionObject, bullets.m_collisionObject) << "ray " << i;
        ASSERT_EQ(ours.m_closestHitFraction, bullets.m_closestHitFraction) << "ray " << i;
        hits += ours.hasHit() ? 1 : 0;
    }
    EXPECT_GT(hits, 300);  // the rays do meet things
}

}  // namespace
