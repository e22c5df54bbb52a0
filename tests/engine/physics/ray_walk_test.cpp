#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/physics_detail.h"

namespace {

using engine::physics_detail::rayTestWorld;
using engine::physics_detail::sweepTestWorld;

// Every object a sweep offers, in order, and the closest hit.
struct SweepRecorder : btCollisionWorld::ConvexResultCallback {
    mutable std::vector<const btCollisionObject*> offered;
    const btCollisionObject* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        offered.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        m_closestHitFraction = r.m_hitFraction;
        hit = r.m_hitCollisionObject;
        return r.m_hitFraction;
    }
};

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
// that both of its trees hold objects.
struct Street {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::mt19937 random{7};
    std::uniform_real_distribution<float> across{-60.0f, 60.0f}, size{0.2f, 12.0f}, unit{-1.0f, 1.0f};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Street() {
        world.setForceUpdateAllAabbs(false);  // as the game's world: still objects settle into the fixed tree
        for (int i = 0; i < 400; ++i) {
            if (i % 3 == 0)
                shapes.push_back(std::make_unique<btSphereShape>(0.5f * size(random)));
            else
                shapes.push_back(
                    std::make_unique<btBoxShape>(btVector3(size(random), 0.3f * size(random), size(random))));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            const btTransform pose(btQuaternion(btVector3(unit(random), 1.0f, unit(random)).normalized(), unit(random)),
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
    }
    // Rays and sweeps of every length and direction: along the axes, from inside objects,
    // through nothing.
    std::pair<btVector3, btVector3> path(int i) {
        const btVector3 from(across(random), 0.2f * across(random), across(random));
        btVector3 dir(unit(random), unit(random), unit(random));
        if (i % 5 == 0) dir = btVector3(0.0f, -1.0f, 0.0f);  // a wheel's ray, along an axis
        if (i % 5 == 1) dir = btVector3(1.0f, 0.0f, 0.0f);
        return {from, from + dir.normalized() * (i % 2 ? 1.0f : 0.5f * size(random) * size(random))};
    }
};

// Rays meet the same objects in the same order as Bullet's own walk, with the same closest
// hit to the bit.
TEST(RayWalk, OffersTheObjectsOfBulletsOwnWalkInItsOrder) {
    Street street;
    ASSERT_GT(street.broadphase.m_sets[0].m_leaves, 0);
    ASSERT_GT(street.broadphase.m_sets[1].m_leaves, 0);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto [from, to] = street.path(i);
        Recorder ours, bullets;
        rayTestWorld(street.world, from, to, ours);
        street.world.rayTest(from, to, bullets);
        ASSERT_EQ(ours.offered, bullets.offered) << "ray " << i;
        ASSERT_EQ(ours.m_collisionObject, bullets.m_collisionObject) << "ray " << i;
        ASSERT_EQ(ours.m_closestHitFraction, bullets.m_closestHitFraction) << "ray " << i;
        hits += ours.hasHit() ? 1 : 0;
    }
    EXPECT_GT(hits, 300);  // the rays do meet things
}

// Sphere sweeps, as the tunnelling guard and sphereCast make them, likewise.
TEST(RayWalk, SweepsOfferTheObjectsOfBulletsOwnSweepInItsOrder) {
    Street street;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const auto [from, to] = street.path(i);
        const btSphereShape sphere(0.05f + 0.1f * street.size(street.random));
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        SweepRecorder ours, bullets;
        sweepTestWorld(street.world, sphere, a, b, ours);
        street.world.convexSweepTest(&sphere, a, b, bullets);
        ASSERT_EQ(ours.offered, bullets.offered) << "sweep " << i;
        ASSERT_EQ(ours.hit, bullets.hit) << "sweep " << i;
        ASSERT_EQ(ours.m_closestHitFraction, bullets.m_closestHitFraction) << "sweep " << i;
        hits += ours.hasHit() ? 1 : 0;
    }
    EXPECT_GT(hits, 300);
}

}  // namespace
