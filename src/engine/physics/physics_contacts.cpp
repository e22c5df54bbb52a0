// Collision-begin and trigger-enter moments from Bullet's contact manifolds.

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace engine::physics_detail {

namespace {
// A manifold point counts as touching up to this separation (metres): Bullet keeps points a
// little apart before it drops them, and a resting body jitters around zero.
constexpr float kTouchDistance = 0.01f;
}  // namespace

// Colliders average their materials; triangle meshes get their internal edges smoothed so
// that wheels and bodies do not bump on the seams between road triangles.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    const Collider* c0 = Queries::colliderOf(w0->getCollisionObject(), index0);
    const Collider* c1 = Queries::colliderOf(w1->getCollisionObject(), index1);
    // When either side has no collider, Bullet's own combined values stay in place.
    if (c0 && c1) {
        cp.m_combinedFriction = 0.5f * (c0->friction + c1->friction);
        cp.m_combinedRestitution = 0.5f * (c0->bounciness + c1->bounciness);
    }
    // The triangle's wrapper goes first, with its own part and index, so the arguments swap with
    // the side the mesh is on.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    return true;
}

// Reduces the manifolds to one entry per touching collider pair, then queues two events for each
// pair that the last step did not have. A pair that parts for one step and meets again counts as
// new.
void WorldState::collectTouches() {
    touching.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kTouchDistance) continue;
            Collider* a = Queries::colliderOf(m->getBody0(), p.m_index0);
            Collider* b = Queries::colliderOf(m->getBody1(), p.m_index1);
            // Colliders of one body do not report each other, such as a trigger riding on a body
            // and that body's solid shapes.
            if (!a || !b || a == b || (a->body_ && a->body_ == b->body_)) continue;
            Touch t{a,
                    b,
                    a->serial_,
                    b->serial_,
                    toGlm(p.getPositionWorldOnA()),
                    toGlm(p.getPositionWorldOnB()),
                    toGlm(p.m_normalWorldOnB),
                    a->builtAsTrigger_ || b->builtAsTrigger_};
            // Bullet may give a pair in either order. Putting the lower serial first makes 7-3 and
            // 3-7 the same key; points and normal switch with it, so the normal still points from
            // b to a.
            if (t.key0 > t.key1) {
                std::swap(t.a, t.b);
                std::swap(t.key0, t.key1);
                std::swap(t.pointOnA, t.pointOnB);
                t.normalOnB = -t.normalOnB;
            }
            touching.push_back(t);
        }
    }
    auto less = [](const Touch& x, const Touch& y) { return x.key0 != y.key0 ? x.key0 < y.key0 : x.key1 < y.key1; };
    // Both the duplicate removal and the comparison with the last step need sorted keys. Which
    // contact point survives for a pair is not defined.
    std::sort(touching.begin(), touching.end(), less);
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const Touch& x, const Touch& y) { return x.key0 == y.key0 && x.key1 == y.key1; }),
                   touching.end());

    // New pairs: in this step's list and not in the last one (both sorted).
    events.clear();
    // Reads the velocity stored by syncBodies(), since an impact changes Bullet's current one.
    // Spin adds w x r: 2 rad/s about z, 1 m out along x, gives 2 m/s along y. Colliders without a
    // body in the world count as still.
    auto velocityAt = [](const Collider* c, const glm::vec3& p) {
        const RigidBody* b = c->body_;
        if (!b || !b->inBulletWorld_) return glm::vec3(0.0f);
        return b->stepStartVelocity_ + glm::cross(b->stepStartAngularVelocity_, p - b->worldCenterOfMass());
    };
    auto otherSide = [](Collider* other, const glm::vec3& point, const glm::vec3& normal, const glm::vec3& rel) {
        Collision c;
        c.collider = other;
        c.rigidbody = other->body_;
        c.node = other->body_ ? &other->body_->node() : &other->node();
        c.point = point;
        c.normal = normal;
        c.relativeVelocity = rel;
        return c;
    };
    // k only moves forward through both sorted lists. With previous (1,4), (2,3) and current
    // (1,5), (2,3), the pair (1,5) skips past (1,4) and is new, while (2,3) matches and is left
    // out.
    std::size_t k = 0;
    for (const Touch& t : touching) {
        while (k < previous.size() && less(previous[k], t)) ++k;
        if (k < previous.size() && !less(t, previous[k])) continue;  // already touching
        const glm::vec3 mid = 0.5f * (t.pointOnA + t.pointOnB);
        const glm::vec3 rel = velocityAt(t.a, mid) - velocityAt(t.b, mid);
        // Each receiver gets the normal pointing towards itself and its own velocity relative to
        // the other: if a moves at 5 m/s into a still b, a sees 5 and b sees -5.
        events.push_back({t.a, t.b, otherSide(t.b, t.pointOnB, t.normalOnB, rel), t.trigger});
        events.push_back({t.b, t.a, otherSide(t.a, t.pointOnA, -t.normalOnB, -rel), t.trigger});
    }
    // Only the keys of previous are read next time, so its collider pointers may outlive their
    // colliders.
    std::swap(previous, touching);
}

void WorldState::dispatchEvents() {
    // Moments may enable, disable or destroy things: every event re-checks its colliders.
    for (std::size_t i = 0; i < events.size(); ++i) {
        Collider* self = events[i].self.get();
        Collider* other = events[i].other.get();
        // The weak references are null once a collider is destroyed, and physics_ is null once it
        // is unregistered.
        if (!self || !other || !self->physics_ || !other->physics_) continue;
        Node& node = self->node();
        Node* bodyNode = self->body_ ? &self->body_->node() : nullptr;
        // A collider on the body's own node would otherwise get the same moment twice.
        if (bodyNode == &node) bodyNode = nullptr;
        if (events[i].trigger) {
            node.dispatch(&Component::onTriggerEnter, *other);
            if (bodyNode) bodyNode->dispatch(&Component::onTriggerEnter, *other);
        } else {
            node.dispatch(&Component::onCollisionEnter, events[i].collision);
            if (bodyNode) bodyNode->dispatch(&Component::onCollisionEnter, events[i].collision);
        }
    }
    events.clear();
}

}  // namespace engine::physics_detail
