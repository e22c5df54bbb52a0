#pragma once

// The Bullet side of the physics layer, shared by its sources only (not a public header).

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Collider;
class Joint;
class Node;
class RigidBody;
class WheelCollider;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// A node's world pose without scale, and a pure translation.
inline btTransform poseOf(const Node& node) { return btTransform(toBt(node.rotation()), toBt(node.position())); }
inline btTransform offset(const glm::vec3& v) { return btTransform(btQuaternion::getIdentity(), toBt(v)); }

// The rigid body a collider or wheel on this node belongs to: the nearest one at or above it.
RigidBody* nearestBody(const Node& node);

// Bullet's contact-added hook: per-collider materials, smooth triangle-mesh edges.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1);

// Broadphase groups: static geometry never pairs with static geometry, triggers never pair
// with triggers, kinematic bodies only meet what can react to them or report them.
enum FilterGroup : int {
    kStaticSolid = 1 << 0,
    kKinematicBody = 1 << 1,
    kDynamicBody = 1 << 2,
    kStaticTrigger = 1 << 3,
    kMovingTrigger = 1 << 4,
};
int maskFor(int group);

// btCollisionObject user index: what the user pointer is.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2, kSceneryObject = 3 };

// Static scenery of one layer in one square of the ground, merged into one compound object:
// a street of thousands of walls is a few dozen objects for the broadphase and Bullet's
// per-object loops. Each child is one collider's shape at its world pose (the object itself
// sits at the origin), so what a ray or a contact meets is still that collider.
struct SceneryBatch {
    btCompoundShape shape{true, 64};
    btCollisionObject object;
    std::vector<Collider*> children;  // by compound child index
    int layer = 0;
    bool inWorld = false;
};
inline constexpr float kSceneryCell = 100.0f;  // metres, the side of a batch's square

// Reading Bullet objects back as components, and the scene queries (physics_queries.cpp).
struct Queries {
    static RigidBody* bodyOf(const btCollisionObject* object);
    // The collider behind a Bullet object; childIndex picks a compound child of a body.
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);
    static bool isTrigger(const Collider& collider);
    static int layerOf(const Collider& collider);
};

// What a scene query (or a wheel's cast) may hit.
struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;
    bool triggers = false;
    const btCollisionObject* ignore = nullptr;  // a wheel's own body
    bool acceptObject(const btCollisionObject* object) const;
    bool acceptCollider(const Collider* collider) const;
};

// Closest ray hit that honours the filter per compound child.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
};
bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to, ClosestRay& ray);
// btCollisionWorld::rayTest with the broadphase walked here rather than through its
// callbacks: the same leaves in the same order as btDbvtBroadphase::rayTest (each leaf whose
// box passes the ray's slab test; the moving set first, then the fixed one; in each tree the
// second child first), each handed to the same narrow-phase test, so every answer is Bullet's
// to the bit. A node whose box lies clear of the ray's own box (widened by a millimetre, far
// more than the slab test's rounding) is dropped before the slab test: a wheel's short ray
// crosses few of the boxes it visits. Any other broadphase: Bullet's own walk.
void rayTestWorld(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result);
// btCollisionWorld::convexSweepTest (no allowed penetration) walked the same way.
void sweepTestWorld(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                    const btTransform& to, btCollisionWorld::ConvexResultCallback& result);

// Transform versions of node and its ancestors up to (not including) stop, folded into one
// number; reached tells whether stop was met on the way up.
std::uint64_t chainStamp(const Node* node, const Node* stop, bool* reached = nullptr);

// Bullet's pools of contact manifolds and pair algorithms, made and linked up in full when the
// world is made (4096 of each by default: 4.4 MB touched). A 4-rider race uses ~60 manifolds
// and ~130 algorithms, a 32-rider one ~1 600 and ~3 100; past a pool Bullet takes them from
// the heap, one at a time, so a pool's size changes only memory and speed, never a contact.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 2048;
    return info;
}

// The world as the physics components see it.
struct WorldState {
    explicit WorldState(PhysicsWorld& owner);
    ~WorldState();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration{collisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btSphereShape placeholder{0.01f};  // the shape of a body without colliders (it pairs with nothing)
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    PhysicsProfile profile;
    float lastStep = 0.02f;

    std::vector<RigidBody*> bodies;      // registration order
    std::vector<Collider*> colliders;    // every registered collider
    std::vector<Collider*> standalone;   // those with an object of their own (static, triggers), polled
    std::vector<Collider*> fixedScenery;  // with an object of their own under StaticScenery: never polled
    std::map<std::tuple<int, int, int>, std::unique_ptr<SceneryBatch>> scenery;  // by layer, cell x, cell z
    std::vector<Collider*> pending;      // waiting for a (re)build
    std::vector<WheelCollider*> wheels;  // registration order
    std::vector<RigidBody*> writeOrder;  // bodies, parents before children
    std::vector<Joint*> joints;          // registration order
    bool bodiesChanged = true;           // wheel lists and write order need a refresh
    std::uint64_t nextSerial = 1;

    struct Touch {
        Collider* a;
        Collider* b;
        std::uint64_t key0, key1;  // serials, a's first
        glm::vec3 pointOnA, pointOnB, normalOnB;
        bool trigger;
    };
    std::vector<Touch> touching;  // this step, sorted by key
    std::vector<Touch> previous;  // last step
    struct Event {
        Weak<Collider> self, other;
        Collision collision;
        bool trigger;
    };
    std::vector<Event> events;

    // Registration, from the components' onEnable / onDisable / destructors.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void queue(Collider& collider);
    void addWheel(WheelCollider& wheel);
    void removeWheel(WheelCollider& wheel);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    // Takes a joint's constraint out of Bullet (it comes back at a step when it can).
    void releaseJoint(Joint& joint);
    void releaseJointsOf(const RigidBody& body);
    // Puts the body in the Bullet world with its current kind and shape (or takes it out).
    void insertBody(RigidBody& body);
    void extractBody(RigidBody& body);
    // Bullet's mass, inertia, locks, gravity and flags from the component's settings.
    static void applySettings(RigidBody& body, const WorldState* state);
    // Compound child transforms from the colliders' poses and the centre of mass.
    static void placeChildren(RigidBody& body);

    void step(float dt);

private:
    void checkCompoundChildren();
    void rebuildPending();
    void placeCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void addToScenery(Collider& collider, const btTransform& pose);
    void removeFromScenery(Collider& collider);
    void rebuildCompound(RigidBody& body);
    void refreshBodyLists();
    void syncStatics();
    void syncBodies(float dt);
    // Builds the constraints of joints whose bodies are both in the world; drops the others.
    void syncJoints();
    void stopTunnelling();
    void writeBack();
    void collectTouches();
    void dispatchEvents();
};

// The wheel colliders of one body for one step (wheel_collider.cpp).
struct WheelStepper {
    static void step(WorldState& state, RigidBody& body, float dt);
};

}  // namespace engine::physics_detail
