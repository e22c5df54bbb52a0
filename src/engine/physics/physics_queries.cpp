/*
 * Scene queries run here in two stages: a walk over Bullet's broadphase trees picks candidate
 * objects, then Bullet's narrow phase reports hits to a callback that turns them back into
 * components. A query first checks its input, fills a callback with a QueryFilter and hands it to
 * rayTestWorld or sweepTestWorld. The filter is applied twice, to the whole object before the
 * narrow phase and to the single collider once a hit names it, because one Bullet object may hold
 * many colliders. Single-ray and sweep callbacks shorten the query as nearer hits arrive, while
 * the all-hits one leaves its length alone.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// Null is an ordinary answer: merged scenery has no body, and a collider with an object of its own
// passes on its body_, which may itself be null.
RigidBody* Queries::bodyOf(const btCollisionObject* object) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kBodyObject) return static_cast<RigidBody*>(object->getUserPointer());
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer())->body_;
    return nullptr;
}

// Relies on the children and colliders_ lists having the same order as the compound's child
// shapes, since the index Bullet reports is used directly on them.
Collider* Queries::colliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kSceneryObject) {
        const auto* batch = static_cast<const SceneryBatch*>(object->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(batch->children.size())) return batch->children[childIndex];
        // Without a usable index the answer is clear only when there is a single child: index -1
        // on a batch of one gives that collider, on a batch of two it gives null, which the
        // filters then reject.
        return batch->children.size() == 1 ? batch->children[0] : nullptr;
    }
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const RigidBody*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(body->colliders_.size())) return body->colliders_[childIndex];
    return body->colliders_.size() == 1 ? body->colliders_[0] : nullptr;
}

bool Queries::isTrigger(const Collider& c) { return c.builtAsTrigger_; }
// Asked of the node at each call, whereas a scenery batch is first judged by the layer stored in
// the batch.
int Queries::layerOf(const Collider& c) { return c.node().layer(); }

// The coarse test, made before any shape is touched. It reads the broadphase handle of a body, so
// the object must be in the world.
bool QueryFilter::acceptObject(const btCollisionObject* o) const {
    if (!o || o == ignore) return false;
    // A body passes whatever its layer, because its colliders may sit on different ones;
    // acceptCollider decides for the child that is hit. Filter group 0 keeps a body out of queries
    // altogether.
    if (o->getUserIndex() == kBodyObject) return o->getBroadphaseHandle()->m_collisionFilterGroup != 0;
    if (o->getUserIndex() == kColliderObject) return acceptCollider(static_cast<const Collider*>(o->getUserPointer()));
    if (o->getUserIndex() == kSceneryObject) {  // one layer, no triggers: its children answer alike
        const int layer = static_cast<const SceneryBatch*>(o->getUserPointer())->layer;
        // The range check comes first because shifting a 32-bit mask by a negative count or by 32
        // and more is undefined. With layer 3, mask 8 gives 8 >> 3 = 1 and passes, while mask 4
        // gives 0 and fails.
        return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
    }
    return false;
}

// Null counts as a refusal, so a hit that colliderOf could not pin to one collider is dropped
// here.
bool QueryFilter::acceptCollider(const Collider* c) const {
    if (!c || (!triggers && Queries::isTrigger(*c))) return false;
    const int layer = Queries::layerOf(*c);
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
}

namespace {

// The compound child's index travels in m_triangleIndex. On a collider's own object the same field
// can be a real mesh triangle, so it is ignored there and -1 is returned.
int childOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    const bool compound = o->getUserIndex() == kBodyObject || o->getUserIndex() == kSceneryObject;
    return compound && info ? info->m_triangleIndex : -1;
}

// The caller must set out, length, from and to before the cast: hits are appended to out, and
// points and distances are computed from the other three.
struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<RaycastHit>* out = nullptr;
    float length = 0.0f;
    btVector3 from, to;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Collider* c = Queries::colliderOf(r.m_collisionObject, childOf(r.m_collisionObject, r.m_localShapeInfo));
        if (!filter.acceptCollider(c)) return m_closestHitFraction;
        // Bullet says through the flag which space the normal is in; a local one needs only the
        // object's rotation, not its position.
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = toGlm(from.lerp(to, r.m_hitFraction));
        hit.normal = glm::normalize(toGlm(n));
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        hit.rigidbody = Queries::bodyOf(r.m_collisionObject);
        out->push_back(hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit counts
    }
};

// Keeps the nearest accepted hit. As hit is filled in place, it means something only once found is
// true.
struct Sweep : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    RaycastHit hit;
    float length = 0.0f;
    bool found = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        Collider* c = Queries::colliderOf(r.m_hitCollisionObject, childOf(r.m_hitCollisionObject, r.m_localShapeInfo));
        // A refused collider returns the old fraction, so it does not shorten the sweep and things
        // behind it can still be hit. At equal fractions the later report replaces the earlier
        // one.
        if (!filter.acceptCollider(c) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.point = toGlm(r.m_hitPointLocal);  // world space, despite the name
        hit.normal = glm::normalize(toGlm(n));
        // This is how far the shape's centre travels, not the distance to the contact point. A
        // sphere of radius 0.5 swept 20 m towards a wall 10 m away stops at fraction 0.475:
        // distance 9.5, point at 10.
        hit.distance = r.m_hitFraction * length;
        hit.collider = c;
        hit.rigidbody = Queries::bodyOf(r.m_hitCollisionObject);
        found = true;
        return r.m_hitFraction;
    }
};

// A usable ray: unit direction and a finite, positive length (very long rays are cut).
bool prepare(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& unit, float& length) {
    const float d = glm::length(direction);
    // The comparisons are negated so that NaN fails them too. Summing the origin's coordinates
    // tests all three at once, as one NaN or infinity spoils the sum. On failure unit and length
    // stay unset, so callers must return at once.
    if (!(d > 1e-9f) || !std::isfinite(d) || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    unit = direction / d;
    // An infinite maxDistance is allowed and ends up as 100 000, which keeps the ray's end point
    // finite.
    length = std::min(maxDistance, 1.0e5f);
    return true;
}

}  // namespace

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
    // Tested before the collider lookup, since a farther hit can't win. An equal fraction goes on,
    // so among ties the last accepted hit stands.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    Collider* c = Queries::colliderOf(r.m_collisionObject, childOf(r.m_collisionObject, r.m_localShapeInfo));
    if (!filter.acceptCollider(c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    // Stored as Bullet gives it; raycast normalises it when filling its hit.
    normal =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

namespace {

// Bullet's walk of both broadphase trees for a ray from `from` to `to` whose nodes are widened
// by the box [boxLow, boxHigh] around the ray (zero for a ray; a swept shape's box for a
// sweep): every leaf whose widened box passes the slab test, in Bullet's order, goes to
// `visit`. Nodes clear of the swept box (plus a millimetre) are skipped before the slab test.
template <class Visit>
void walkBroadphase(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                    const btVector3& inverse, const unsigned int signs[3], btScalar lambdaMax, const btVector3& boxLow,
                    const btVector3& boxHigh, Visit&& visit) {
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    // A ray from (0, 0, 0) to (0, -0.5, 0) gets a box from about (-0.001, -0.501, -0.001) to
    // (0.001, 0.001, 0.001), so a node starting at x = 2 is dropped by six comparisons at most.
    low += boxLow - slack;
    high += boxHigh + slack;
    // Kept per thread so its memory is reused between walks. A walk started from inside visit on
    // the same thread would clear this one's stack, so result callbacks must not start another
    // query through here.
    thread_local std::vector<const btDbvtNode*> stack;
    unsigned int sign[3] = {signs[0], signs[1], signs[2]};
    // The order of sets and children affects answers, not just speed: the callbacks let the later
    // of two equal hits win.
    for (const btDbvt* set : {&broadphase.m_sets[0], &broadphase.m_sets[1]}) {
        if (!set->m_root) continue;
        stack.clear();
        stack.push_back(set->m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3& mins = node->volume.Mins();
            const btVector3& maxs = node->volume.Maxs();
            if (mins.x() > high.x() || maxs.x() < low.x() || mins.y() > high.y() || maxs.y() < low.y() ||
                mins.z() > high.z() || maxs.z() < low.z())
                continue;
            // Growing the node by the shape's box, with the sides swapped, lets the moving shape
            // be tested as a plain ray along its origin. For a sphere of radius 0.5 a node
            // spanning 2 to 4 becomes 1.5 to 4.5; for a ray nothing changes.
            const btVector3 bounds[2] = {mins - boxHigh, maxs - boxLow};
            btScalar tmin = 1.0f;
            if (!btRayAabb2(from, inverse, sign, bounds, tmin, 0.0f, lambdaMax)) continue;
            if (node->isinternal()) {
                // The stack gives back the last entry first, so childs[1] is visited before
                // childs[0].
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            visit(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
        }
    }
}

btVector3 inverseOf(const btVector3& dir) {
    btVector3 inverse;
    // A large finite number stands in for 1/0. An infinity times a zero distance to a box face
    // would give NaN in the slab test. Straight down, (0, -1, 0), gives (large, -1, large).
    for (int a = 0; a < 3; ++a) inverse[a] = dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
    return inverse;
}

}  // namespace

void rayTestWorld(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result) {
    const auto* broadphase = dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase());
    if (!broadphase) {
        world.rayTest(from, to, result);
        return;
    }
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 dir = to - from;
    // The two ends must differ, because normalising divides by the length.
    dir.normalize();
    const btVector3 inverse = inverseOf(dir);
    // A sign of 1 marks an axis the ray runs down, where the slab test must take the box's upper
    // face as the near one.
    const unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btVector3 zero(0, 0, 0);
    walkBroadphase(*broadphase, from, to, inverse, signs, dir.dot(to - from), zero, zero, [&](btCollisionObject* o) {
        // At fraction 0 nothing can be nearer, so the remaining leaves are passed over without a
        // narrow-phase test.
        if (result.m_closestHitFraction == btScalar(0) || !result.needsCollision(o->getBroadphaseHandle())) return;
        btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), result);
    });
}

void sweepTestWorld(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                    const btTransform& to, btCollisionWorld::ConvexResultCallback& result) {
    const auto* broadphase = dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase());
    if (!broadphase) {
        world.convexSweepTest(&shape, from, to, result);
        return;
    }
    // The shape's box over its turn, as Bullet's sweep takes it.
    btVector3 linear, angular, boxLow, boxHigh;
    // With a time step of 1 the velocities are the whole movement and the whole turn. Only the
    // turn goes into the box below; the movement is covered by the ray that walkBroadphase
    // follows.
    btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
    btTransform turn;
    turn.setIdentity();
    turn.setRotation(from.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, boxLow, boxHigh);
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    // A sweep that goes nowhere can't be normalised. A zero direction gives a zero lambdaMax, so
    // the slab test passes just the nodes whose widened box holds the start.
    const btVector3 dir = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    const btVector3 inverse = inverseOf(dir);
    const unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    walkBroadphase(*broadphase, from.getOrigin(), to.getOrigin(), inverse, signs, dir.dot(motion), boxLow, boxHigh,
                   [&](btCollisionObject* o) {
                       if (result.m_closestHitFraction == btScalar(0) || !result.needsCollision(o->getBroadphaseHandle()))
                           return;
                       btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                                           o->getWorldTransform(), result, 0.0f);
                   });
}

bool castRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to, ClosestRay& ray) {
    // GJK ray casts against convex shapes are exact to well under a millimetre; the
    // sub-simplex default is off by millimetres on boxes, which a stiff suspension feels.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // These resets let one ClosestRay serve several casts with its filter kept. The normal is not
    // reset, so read it only after a cast that returned true.
    ray.m_closestHitFraction = 1.0f;
    ray.m_collisionObject = nullptr;
    ray.collider = nullptr;
    rayTestWorld(world, from, to, ray);
    return ray.hasHit() && ray.collider;
}

}  // namespace physics_detail

Node* RaycastHit::node() const { return collider ? &collider->node() : nullptr; }
// A collider without a body answers with its own node, so this is null only when nothing was hit.
Node* RaycastHit::bodyNode() const { return rigidbody ? &rigidbody->node() : node(); }
Node* RaycastHit::rootNode() const {
    Node* n = bodyNode();
    return n ? n->root() : nullptr;
}

// Writes hit only when it returns true; on bad input or a miss the caller's value is left as it
// was.
bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, QueryTriggers triggers) const {
    glm::vec3 unit;
    float length;
    if (!prepare(origin, direction, maxDistance, unit, length)) return false;
    ClosestRay ray;
    ray.filter.layerMask = layerMask;
    ray.filter.triggers = triggers == QueryTriggers::Collide;
    const btVector3 from = toBt(origin), to = toBt(origin + unit * length);
    if (!castRay(state_->dynamics, from, to, ray)) return false;
    // The fraction runs over the cut length. Straight down from y = 10 with maxDistance 20, ground
    // at y = 0 gives fraction 0.5, so distance 10 and a point at y = 0.
    hit.point = toGlm(from.lerp(to, ray.m_closestHitFraction));
    hit.normal = glm::normalize(toGlm(ray.normal));
    hit.distance = ray.m_closestHitFraction * length;
    hit.collider = ray.collider;
    hit.rigidbody = Queries::bodyOf(ray.m_collisionObject);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 std::uint32_t layerMask, QueryTriggers triggers) const {
    std::vector<RaycastHit> hits;
    glm::vec3 unit;
    float length;
    if (!prepare(origin, direction, maxDistance, unit, length)) return hits;
    AllRays ray;
    ray.filter.layerMask = layerMask;
    ray.filter.triggers = triggers == QueryTriggers::Collide;
    ray.out = &hits;
    ray.length = length;
    ray.from = toBt(origin);
    ray.to = toBt(origin + unit * length);
    rayTestWorld(state_->dynamics, ray.from, ray.to, ray);
    // Nearest first, one hit per collider (a mesh may report several triangles).
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // As the list is sorted, the first entry for a collider is its nearest. Hits A at 2, B at 3
    // and A at 5 come out as A at 2 and B at 3.
    std::vector<RaycastHit> unique;
    for (const RaycastHit& h : hits)
        if (std::none_of(unique.begin(), unique.end(), [&](const RaycastHit& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    return unique;
}

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                              RaycastHit& hit, std::uint32_t layerMask, QueryTriggers triggers) const {
    glm::vec3 unit;
    float length;
    // Written as a negation so a NaN radius is refused along with zero and negative ones.
    if (!prepare(origin, direction, maxDistance, unit, length) || !(radius > 0.0f)) return false;
    btSphereShape sphere(radius);
    Sweep sweep;
    sweep.filter.layerMask = layerMask;
    sweep.filter.triggers = triggers == QueryTriggers::Collide;
    sweep.length = length;
    // Both poses have the same rotation, so the sweep has no turn and its box is just that of the
    // sphere.
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + unit * length));
    sweepTestWorld(state_->dynamics, sphere, from, to, sweep);
    // On a miss the caller's hit stays untouched.
    if (!sweep.found) return false;
    hit = sweep.hit;
    return true;
}

}  // namespace engine
