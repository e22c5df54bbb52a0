// Placing colliders, building compound shapes, and moving poses between nodes and Bullet.

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_scenery.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace engine::physics_detail {

namespace {
int depthOf(const Node* n) {
    int d = 0;
    for (; n->parent(); n = n->parent()) ++d;
    return d;
}
}  // namespace

RigidBody* nearestBody(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (RigidBody* b = n->getComponent<RigidBody>()) return b;
    return nullptr;
}

void WorldState::addToScenery(Collider& c, const btTransform& pose) {
    const btVector3 at = pose.getOrigin();
    const int layer = c.node().layer();
    const auto key = std::make_tuple(layer, static_cast<int>(std::floor(at.x() / kSceneryCell)),
                                     static_cast<int>(std::floor(at.z() / kSceneryCell)));
    std::unique_ptr<SceneryBatch>& slot = scenery[key];
    if (!slot) {
        slot = std::make_unique<SceneryBatch>();
        slot->layer = layer;
        btCollisionObject& o = slot->object;
        o.setCollisionShape(&slot->shape);
        o.setUserPointer(slot.get());
        o.setUserIndex(kSceneryObject);
        o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT);
        o.setWorldTransform(btTransform::getIdentity());
    }
    SceneryBatch& batch = *slot;
    c.batch_ = &batch;
    c.childIndex_ = static_cast<int>(batch.children.size());
    batch.children.push_back(&c);
    batch.shape.addChildShape(pose, c.shape_.get());
    if (!batch.inWorld) {
        dynamics.addCollisionObject(&batch.object, kStaticSolid, maskFor(kStaticSolid));
        batch.object.forceActivationState(ISLAND_SLEEPING);
        batch.inWorld = true;
    } else {
        dynamics.updateSingleAabb(&batch.object);
    }
}

void WorldState::removeFromScenery(Collider& c) {
    SceneryBatch& batch = *c.batch_;
    // Swap-remove, as Bullet does with its children, so the lists stay parallel.
    const int i = c.childIndex_;
    const int last = static_cast<int>(batch.children.size()) - 1;
    batch.shape.removeChildShapeByIndex(i);
    if (i != last) {
        batch.children[i] = batch.children[last];
        batch.children[i]->childIndex_ = i;
    }
    batch.children.pop_back();
    if (batch.children.empty()) {
        dynamics.removeCollisionObject(&batch.object);
        batch.inWorld = false;
    } else {
        dynamics.updateSingleAabb(&batch.object);
    }
    c.batch_ = nullptr;
    c.fixedInPlace_ = false;
}

void WorldState::detachCollider(Collider& c) {
    if (c.batch_) {
        removeFromScenery(c);
    } else if (c.object_) {
        dynamics.removeCollisionObject(c.object_.get());
        std::erase(c.fixedInPlace_ ? fixedScenery : standalone, &c);
        c.fixedInPlace_ = false;
        c.object_.reset();
    } else if (c.body_ && c.childIndex_ >= 0) {
        // Swap-remove, as Bullet does with its children, so the lists stay parallel.
        RigidBody& b = *c.body_;
        const int i = c.childIndex_;
        const int last = static_cast<int>(b.colliders_.size()) - 1;
        b.compound_->removeChildShapeByIndex(i);
        if (i != last) {
            b.colliders_[i] = b.colliders_[last];
            b.colliders_[i]->childIndex_ = i;
        }
        b.colliders_.pop_back();
        b.shapeDirty_ = true;
    }
    c.body_ = nullptr;
    c.childIndex_ = -1;
}

void WorldState::placeCollider(Collider& c) {
    detachCollider(c);
    if (!c.physics_ || !c.isActiveAndEnabled()) return;
    Node& node = c.node();
    RigidBody* owner = nearestBody(node);
    if (owner && !owner->physics_) return;  // waits until that body is enabled

    const glm::vec3 scale = node.lossyScale();
    if (c.dirty_ || !c.shape_ || scale != c.builtScale_) {
        c.object_.reset();
        c.shape_ = c.buildShape(scale);
        c.builtScale_ = scale;
        c.dirty_ = false;
    }
    if (!c.shape_) return;
    c.builtAsTrigger_ = c.isTrigger;

    // Fixed scenery joins its batch; a triangle mesh keeps its own object, since a ray's report
    // of a mesh inside a compound names the triangle and not the child.
    const StaticScenery* scenery = c.isTrigger || owner ? nullptr : node.getComponentInParent<StaticScenery>();
    if (scenery && scenery->merge && !c.staticOnly()) {
        c.fixedInPlace_ = true;
        addToScenery(c, poseOf(node) * offset(c.shapeCenter() * scale));
        return;
    }

    if (c.isTrigger || !owner) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(c.shape_.get());
        object->setUserPointer(&c);
        object->setUserIndex(kColliderObject);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setWorldTransform(poseOf(node) * offset(c.shapeCenter() * scale));
        const int group = c.isTrigger ? (owner ? kMovingTrigger : kStaticTrigger) : kStaticSolid;
        dynamics.addCollisionObject(object.get(), group, maskFor(group));
        // Moving triggers are re-bounded every step; static objects only when they move.
        object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.object_ = std::move(object);
        c.body_ = owner;
        c.nodeStamp_ = chainStamp(&node, nullptr);
        c.fixedInPlace_ = !owner && !c.isTrigger && node.getComponentInParent<StaticScenery>() != nullptr;
        (c.fixedInPlace_ ? fixedScenery : standalone).push_back(&c);
        return;
    }
    if (c.staticOnly()) {
        log::error("Collider on '", node.path(), "' is a static triangle mesh but lies under the rigid body on '",
                   owner->node().path(), "'; use a convex hull for moving shapes");
        return;
    }
    c.body_ = owner;
    c.childIndex_ = -1;  // given by rebuildCompound
    owner->colliders_.push_back(&c);
    owner->shapeDirty_ = true;
}

void WorldState::rebuildPending() {
    // Placing may queue nothing new, but take the list as it stands anyway.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Collider* c = pending[i];
        c->queued_ = false;
        placeCollider(*c);
    }
    pending.clear();
}

void WorldState::rebuildCompound(RigidBody& body) {
    extractBody(body);
    btCompoundShape& compound = *body.compound_;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    const Node& bodyNode = body.node();
    const glm::quat bodyRotInv = glm::inverse(bodyNode.rotation());
    const glm::vec3 bodyPos = bodyNode.position();
    glm::vec3 weighted(0.0f);
    float volume = 0.0f;
    for (Collider* c : body.colliders_) {
        const Node& n = c->node();
        c->relativeRotation_ = glm::normalize(bodyRotInv * n.rotation());
        c->relativePosition_ = bodyRotInv * (n.transformPoint(c->shapeCenter()) - bodyPos);
        c->nodeStamp_ = chainStamp(&n, &bodyNode);
        btVector3 lo, hi;
        c->shape_->getAabb(btTransform(toBt(c->relativeRotation_), toBt(c->relativePosition_)), lo, hi);
        const btVector3 e = hi - lo;
        const float v = std::max(e.x() * e.y() * e.z(), 1e-9f);
        weighted += v * toGlm(0.5f * (lo + hi));
        volume += v;
    }
    const glm::vec3 oldCom = body.centerOfMass_;
    if (!body.centerOfMassSet_) body.centerOfMass_ = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    const glm::vec3 com = body.centerOfMass_;
    for (std::size_t i = 0; i < body.colliders_.size(); ++i) {
        Collider* c = body.colliders_[i];
        compound.addChildShape(btTransform(toBt(c->relativeRotation_), toBt(c->relativePosition_ - com)),
                               c->shape_.get());
        c->childIndex_ = static_cast<int>(i);
    }

    btRigidBody& rb = *body.body_;
    if (compound.getNumChildShapes() > 0) {
        btVector3 inertia;
        compound.calculateLocalInertia(body.mass_, inertia);
        body.localInertia_ = toGlm(inertia);
        // Fast bodies sweep a sphere inside their shape from pose to pose (stopTunnelling).
        btVector3 lo, hi;
        compound.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = 0.5f * (hi - lo);
        body.sweepCentre_ = toGlm(0.5f * (lo + hi)) + com;
        body.sweepRadius_ = 0.8f * std::max(0.005f, std::min({half.x(), half.y(), half.z()}));
        body.sweepHalfSize_ = toGlm(half);
    } else {
        body.localInertia_ = glm::vec3(body.mass_ / 6.0f);  // a 1 m cube of its mass
        body.sweepRadius_ = 0.0f;
    }

    // Keep the node where it is and the velocity of every material point.
    const btTransform nodePose = poseOf(bodyNode);
    const btVector3 oldComWorld = (nodePose * offset(oldCom)).getOrigin();
    const btTransform t = nodePose * offset(com);
    const btVector3 w = rb.getAngularVelocity();
    const btVector3 v = rb.getLinearVelocity() + w.cross(t.getOrigin() - oldComWorld);
    rb.setCenterOfMassTransform(t);
    rb.setLinearVelocity(v);
    body.nodeStamp_ = chainStamp(&bodyNode, nullptr);
    body.shapeDirty_ = false;
    insertBody(body);
}

void WorldState::refreshBodyLists() {
    for (RigidBody* b : bodies) b->wheels_.clear();
    for (WheelCollider* w : wheels) {
        w->body_ = nullptr;
        RigidBody* b = nearestBody(w->node());
        if (b && b->physics_) {
            w->body_ = b;
            b->wheels_.push_back(w);
        }
    }
    writeOrder = bodies;
    bodiesChanged = false;
}

void WorldState::syncStatics() {
    for (Collider* c : standalone) {
        Node& n = c->node();
        btCollisionObject& o = *c->object_;
        if (c->body_) {  // a trigger riding on a body follows its node every step
            o.setWorldTransform(poseOf(n) * offset(c->shapeCenter() * c->builtScale_));
            continue;
        }
        const std::uint64_t stamp = chainStamp(&n, nullptr);
        if (stamp == c->nodeStamp_) continue;
        if (n.lossyScale() != c->builtScale_ || nearestBody(n)) {
            queue(*c);  // new size, or it now lies under a body
            continue;
        }
        o.setWorldTransform(poseOf(n) * offset(c->shapeCenter() * c->builtScale_));
        dynamics.updateSingleAabb(&o);
        c->nodeStamp_ = stamp;
    }
}

void WorldState::checkCompoundChildren() {
    for (RigidBody* b : bodies) {
        if (b->shapeDirty_ || b->colliders_.empty()) continue;
        const Node& bodyNode = b->node();
        bool moved = false;
        for (Collider* c : b->colliders_) {
            const Node& n = c->node();
            if (&n == &bodyNode) continue;  // the body's own colliders never move in its frame
            bool reached = false;
            const std::uint64_t stamp = chainStamp(&n, &bodyNode, &reached);
            if (stamp == c->nodeStamp_) continue;
            if (!reached || n.lossyScale() != c->builtScale_) {
                queue(*c);  // it left the body, or its size changed
                continue;
            }
            // A child node moved inside the body (a spinning wheel mesh): new child transform.
            const glm::quat inv = glm::inverse(bodyNode.rotation());
            c->relativeRotation_ = glm::normalize(inv * n.rotation());
            c->relativePosition_ = inv * (n.transformPoint(c->shapeCenter()) - bodyNode.position());
            c->nodeStamp_ = stamp;
            b->compound_->updateChildTransform(
                c->childIndex_, btTransform(toBt(c->relativeRotation_), toBt(c->relativePosition_ - b->centerOfMass_)),
                false);
            moved = true;
        }
        if (moved) b->compound_->recalculateLocalAabb();
    }
}

void WorldState::syncBodies(float dt) {
    for (RigidBody* b : bodies) {
        if (!b->inBulletWorld_) continue;
        btRigidBody& rb = *b->body_;
        const Node& n = b->node();
        const std::uint64_t stamp = chainStamp(&n, nullptr);
        const btTransform current = rb.getCenterOfMassTransform();
        if (b->kinematic_) {
            btTransform pose = current * offset(-b->centerOfMass_);
            if (stamp != b->nodeStamp_) pose = poseOf(n);
            if (b->movePositionPending_) pose.setOrigin(toBt(b->movePositionTarget_));
            if (b->moveRotationPending_) pose.setRotation(toBt(b->moveRotationTarget_));
            const btTransform next = pose * offset(b->centerOfMass_);
            // Bullet derives the kinematic velocity from the last pose to this one.
            rb.setWorldTransform(next);
            btVector3 v, w;
            btTransformUtil::calculateVelocity(rb.getInterpolationWorldTransform(), next, dt, v, w);
            b->stepStartVelocity_ = toGlm(v);
            b->stepStartAngularVelocity_ = toGlm(w);
            continue;
        }
        if (stamp != b->nodeStamp_) rb.setCenterOfMassTransform(poseOf(n) * offset(b->centerOfMass_));
        btVector3 v = rb.getLinearVelocity() / (1.0f + b->drag_ * dt);
        btVector3 w = rb.getAngularVelocity() / (1.0f + b->angularDrag_ * dt);
        w += toBt(b->pendingAngularAcceleration_) * dt;
        b->pendingAngularAcceleration_ = glm::vec3(0.0f);
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
        b->removeLockedSpin();
        b->stepStartCentre_ = toGlm(rb.getCenterOfMassTransform() * toBt(b->sweepCentre_ - b->centerOfMass_));
        b->stepStartVelocity_ = toGlm(rb.getLinearVelocity());
        b->stepStartAngularVelocity_ = toGlm(rb.getAngularVelocity());
    }
}

namespace {
// The first surface a fast body's sphere meets while moving into it.
struct TunnelSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 motion;
    TunnelSweep(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(me), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bodies told to ignore each other (a ragdoll and its bike) do not stop each other either.
        return o != self && o->hasContactResponse() && self->checkCollideWith(o) &&
               ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0.0f) return m_closestHitFraction;  // moving away or along
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

// Bullet's own continuous collision only handles convex shapes, and bodies are compounds:
// a body that moved further than its sweep sphere's radius in one step sweeps that sphere
// from its old place to its new one and on by the length of the body ahead of it. When the
// sphere meets a surface the body was moving into, the body is pushed back out along the
// surface's normal until its bounding box only touches it, and loses its velocity into the
// surface, as an impact would take it. Kept, that velocity would carry it through again at
// the next step, and a body held back step after step would gather speed from its drive
// without ever moving.
void WorldState::stopTunnelling() {
    for (RigidBody* b : bodies) {
        if (!b->inBulletWorld_ || b->kinematic_ || b->sweepRadius_ <= 0.0f) continue;
        btRigidBody& rb = *b->body_;
        const btTransform pose = rb.getCenterOfMassTransform();
        const btVector3 from = toBt(b->stepStartCentre_);
        const btVector3 to = pose * toBt(b->sweepCentre_ - b->centerOfMass_);
        const btScalar travel = (to - from).length();
        if (travel <= b->sweepRadius_) continue;
        // How far the bounding box reaches from its centre along a world direction.
        const btMatrix3x3 toLocal = pose.getBasis().transpose();
        const glm::vec3& h = b->sweepHalfSize_;
        auto reach = [&](const btVector3& dir) {
            const btVector3 d = toLocal * dir;
            return h.x * std::fabs(d.x()) + h.y * std::fabs(d.y()) + h.z * std::fabs(d.z());
        };
        const btVector3 heading = (to - from) / travel;
        const btVector3 end = to + heading * std::max(btScalar(0), reach(heading) - b->sweepRadius_);
        btSphereShape sphere(b->sweepRadius_);
        TunnelSweep sweep(&rb, from, end);
        sweep.m_collisionFilterGroup = b->filterGroup_;
        sweep.m_collisionFilterMask = maskFor(b->filterGroup_);
        sweepTestWorld(dynamics, sphere, btTransform(btQuaternion::getIdentity(), from),
                       btTransform(btQuaternion::getIdentity(), end), sweep);
        if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f) continue;
        const btVector3 n = sweep.m_hitNormalWorld.normalized();
        const btScalar depth = reach(n) - (to - sweep.m_hitPointWorld).dot(n);  // box beyond the surface
        if (depth <= 0) continue;
        btTransform t = pose;
        t.setOrigin(pose.getOrigin() + n * depth);
        rb.setCenterOfMassTransform(t);
        const btVector3 v = rb.getLinearVelocity();
        const btScalar into = v.dot(n);
        if (into < 0) rb.setLinearVelocity(v - into * n);
    }
}

void WorldState::writeBack() {
    // Parents before children, so that a nested body's world pose is written last.
    for (std::size_t i = 1; i < writeOrder.size(); ++i) {
        RigidBody* b = writeOrder[i];
        const int d = depthOf(&b->node());
        std::size_t j = i;
        while (j > 0 && depthOf(&writeOrder[j - 1]->node()) > d) {
            writeOrder[j] = writeOrder[j - 1];
            --j;
        }
        writeOrder[j] = b;
    }
    for (RigidBody* b : writeOrder) {
        if (!b->inBulletWorld_) continue;
        if (b->kinematic_ && !b->movePositionPending_ && !b->moveRotationPending_) continue;
        const btTransform pose = b->body_->getCenterOfMassTransform() * offset(-b->centerOfMass_);
        b->node().setPositionAndRotation(toGlm(pose.getOrigin()), glm::normalize(toGlm(pose.getRotation())));
        b->movePositionPending_ = b->moveRotationPending_ = false;
    }
    for (RigidBody* b : bodies) b->nodeStamp_ = chainStamp(&b->node(), nullptr);
}

}  // namespace engine::physics_detail
