/*
 * Wraps one Bullet rigid body as an engine component and keeps the component's settings and the
 * Bullet object in agreement. Bullet places a body by its centre of mass while the engine places
 * it by its node's origin, so poses are converted with offset(centerOfMass_) on the way in and its
 * inverse on the way out. Most settings are stored here and pushed through
 * WorldState::applySettings, which works with or without a PhysicsWorld. Moves of a dynamic body
 * take effect at once; those of a kinematic body wait as pending targets.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace engine {

using namespace physics_detail;

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The compound must exist before the Bullet body, which keeps a bare pointer to it. The null
// argument means no motion state, so poses are passed between node and body by hand.
RigidBody::RigidBody() : compound_(std::make_unique<btCompoundShape>(true, 0)) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), toBt(localInertia_));
    info.m_linearDamping = 0.0f;  // drag is ours, engine-style (see setDrag)
    info.m_angularDamping = 0.0f;
    body_ = std::make_unique<btRigidBody>(info);
    // Scene queries read this pair to get from a Bullet object back to its RigidBody; the index
    // must match the pointer's type.
    body_->setUserPointer(this);
    body_->setUserIndex(kBodyObject);
    // Gyroscopic terms would divide by the zero inertia of a locked axis; the game's bodies
    // do not need them.
    body_->setFlags(body_->getFlags() &
                    ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                      BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    body_->setActivationState(DISABLE_DEACTIVATION);
}

RigidBody::~RigidBody() {
    // Leaves the world while the Bullet body still exists. If the PhysicsWorld went first, it has
    // already cleared physics_.
    if (physics_) physics_->state().removeBody(*this);
    // Bullet keeps bare pointers in its ignore lists; a later body at this address must not inherit them.
    for (RigidBody* other : ignoring_) {
        other->body_->setIgnoreCollisionCheck(body_.get(), false);
        std::erase(other->ignoring_, this);
    }
}

// Records the pair on both sides, in Bullet and in ignoring_, so that whichever body dies first
// can clean up the other. Asking for the state already in force does nothing, which keeps each
// pair listed once.
void RigidBody::ignoreCollisions(RigidBody& other, bool ignore) {
    if (&other == this) return;
    const bool listed = std::find(ignoring_.begin(), ignoring_.end(), &other) != ignoring_.end();
    if (listed == ignore) return;
    body_->setIgnoreCollisionCheck(other.body_.get(), ignore);
    other.body_->setIgnoreCollisionCheck(body_.get(), ignore);
    if (ignore) {
        ignoring_.push_back(&other);
        other.ignoring_.push_back(this);
    } else {
        std::erase(ignoring_, &other);
        std::erase(other.ignoring_, this);
    }
}

void RigidBody::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world()))
        physics->state().addBody(*this);
    else
        log::error("RigidBody on '", node().path(), "' has no PhysicsWorld to live in");
}

void RigidBody::onDisable() {
    if (physics_) physics_->state().removeBody(*this);
}

void RigidBody::setMass(float kilograms) {
    // Written as a negated comparison so that NaN is refused as well. Keeping mass_ above zero
    // also makes the division below valid.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        log::error("RigidBody on '", node().path(), "': mass must be a positive number of kg, got ", kilograms);
        return;
    }
    // Has to run before mass_ is replaced: going from 100 to 150 kg scales by 1.5, so an inertia
    // of 8 becomes 12.
    localInertia_ *= kilograms / mass_;  // same shape, scaled inertia
    mass_ = kilograms;
    WorldState::applySettings(*this, physics_ ? &physics_->state() : nullptr);
}

void RigidBody::setDrag(float perSecond) {
    if (!(perSecond >= 0.0f)) {
        log::error("RigidBody on '", node().path(), "': drag must be >= 0 per second, got ", perSecond);
        return;
    }
    // Only stored; Bullet's own damping was set to zero in the constructor.
    drag_ = perSecond;
}

void RigidBody::setAngularDrag(float perSecond) {
    if (!(perSecond >= 0.0f)) {
        log::error("RigidBody on '", node().path(), "': angular drag must be >= 0 per second, got ", perSecond);
        return;
    }
    angularDrag_ = perSecond;
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    WorldState::applySettings(*this, physics_ ? &physics_->state() : nullptr);
}

void RigidBody::setIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    WorldState* state = physics_ ? &physics_->state() : nullptr;
    const bool inWorld = inBulletWorld_;
    // The body leaves Bullet before its kind changes, because its collision group and Bullet's own
    // lists depend on it. insertBody then picks the group afresh.
    if (inWorld) state->extractBody(*this);
    kinematic_ = kinematic;
    if (kinematic) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Start a kinematic body's motion from where it is now.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    // Needed even when the body is outside Bullet's world, where no insertBody follows to apply
    // the change.
    WorldState::applySettings(*this, state);
    if (inWorld) state->insertBody(*this);
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    if (!finite(local)) {
        log::error("RigidBody on '", node().path(), "': centre of mass is not a finite point");
        return;
    }
    // An equal value is skipped only if the centre was set by hand; otherwise it must still be
    // pinned, or a later rebuild could replace it.
    if (centerOfMassSet_ && local == centerOfMass_) return;
    centerOfMassSet_ = true;
    shiftCenterOfMass(local);
}

void RigidBody::resetCenterOfMass() {
    if (!centerOfMassSet_) return;
    centerOfMassSet_ = false;
    // The old centre stays in force until that rebuild.
    shapeDirty_ = true;  // the colliders' centre is worked out with the next rebuild
}

void RigidBody::shiftCenterOfMass(const glm::vec3& local) {
    const glm::vec3 old = centerOfMass_;
    centerOfMass_ = local;
    if (!physics_ || shapeDirty_) return;  // the next rebuild places the children
    WorldState::placeChildren(*this);
    // The node stays where it is; every material point keeps its velocity.
    const btTransform t = body_->getCenterOfMassTransform();
    // Shifting along the body's own axes leaves the node's pose unchanged. Moving the centre from
    // y = 0.2 to 0.5 moves Bullet's origin up by 0.3, and taking off the new centre gives the same
    // node origin as before.
    const btTransform next = t * offset(local - old);
    if (kinematic_) {
        body_->setWorldTransform(next);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms, so both are shifted; otherwise the change of centre would look like motion.
        body_->setInterpolationWorldTransform(body_->getInterpolationWorldTransform() * offset(local - old));
        return;
    }
    const btVector3 w = body_->getAngularVelocity();
    // The new centre is another point of a turning body and has its own velocity, v + w x r. A
    // spin of 2 rad/s about z with a shift of 0.3 m along x adds 0.6 m/s along y.
    const btVector3 v = body_->getLinearVelocity() + w.cross(next.getOrigin() - t.getOrigin());
    body_->setCenterOfMassTransform(next);
    body_->setLinearVelocity(v);
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (physics_) return toGlm(body_->getCenterOfMassPosition());
    // Outside a world the Bullet pose is not kept up to date, so the node supplies it.
    return node().position() + node().rotation() * centerOfMass_;
}

void RigidBody::setRotationLocks(bool x, bool y, bool z) {
    if (rotationLocks_[0] == x && rotationLocks_[1] == y && rotationLocks_[2] == z) return;
    rotationLocks_[0] = x;
    rotationLocks_[1] = y;
    rotationLocks_[2] = z;
    WorldState::applySettings(*this, physics_ ? &physics_->state() : nullptr);
    // The zeroed inverse inertia stops new torque about a locked axis but not spin that is already
    // there.
    removeLockedSpin();
}

void RigidBody::setPositionLocks(bool x, bool y, bool z) {
    if (positionLocks_[0] == x && positionLocks_[1] == y && positionLocks_[2] == z) return;
    positionLocks_[0] = x;
    positionLocks_[1] = y;
    positionLocks_[2] = z;
    // Position locks act on world axes, unlike rotation locks. The factor blocks later forces and
    // impulses, and the loop below removes the speed already present.
    body_->setLinearFactor(btVector3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f));
    btVector3 v = body_->getLinearVelocity();
    for (int a = 0; a < 3; ++a)
        if (positionLocks_[a]) v[a] = 0.0f;
    body_->setLinearVelocity(v);
}

void RigidBody::removeLockedSpin() {
    if (!rotationLocks_[0] && !rotationLocks_[1] && !rotationLocks_[2]) return;
    const btMatrix3x3& basis = body_->getCenterOfMassTransform().getBasis();
    // The transpose of a rotation is its inverse, so this brings the spin into the body's frame,
    // where the locks apply. For a body yawed 90 degrees about y with x locked, a world spin of
    // (0, 0, 3) is -3 about local x and is removed.
    btVector3 local = basis.transpose() * body_->getAngularVelocity();
    for (int a = 0; a < 3; ++a)
        if (rotationLocks_[a]) local[a] = 0.0f;
    body_->setAngularVelocity(basis * local);
}

glm::vec3 RigidBody::velocity() const { return toGlm(body_->getLinearVelocity()); }

void RigidBody::setVelocity(const glm::vec3& v) {
    if (!finite(v)) {
        log::error("RigidBody on '", node().path(), "': velocity is not finite");
        return;
    }
    // The linear factor is 0 on locked axes, so a new velocity cannot break a position lock.
    body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
}

glm::vec3 RigidBody::angularVelocity() const { return toGlm(body_->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!finite(w)) {
        log::error("RigidBody on '", node().path(), "': angular velocity is not finite");
        return;
    }
    body_->setAngularVelocity(toBt(w));
    removeLockedSpin();
}

glm::vec3 RigidBody::pointVelocity(const glm::vec3& p) const {
    // Bullet expects the point relative to the centre of mass but in world orientation.
    return toGlm(body_->getVelocityInLocalPoint(toBt(p) - body_->getCenterOfMassPosition()));
}

// Forces gather until the next step, while impulses change the velocity at once. Bullet divides by
// mass, so the two modes that ignore mass multiply by it first: 5 m/s2 on 200 kg is passed as 1000
// N.
void RigidBody::addForce(const glm::vec3& f, ForceMode mode) {
    if (kinematic_ || !finite(f)) return;
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(toBt(f * mass_));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(toBt(f * mass_));
            break;
    }
}

// Uses rotation(), so a node turned since the last step already sets the direction.
void RigidBody::addRelativeForce(const glm::vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    if (kinematic_ || !finite(f) || !finite(p)) return;
    // The lever arm starts at the centre of mass, so a push through that point causes no spin.
    const btVector3 rel = toBt(p) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(toBt(f), rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(toBt(f * mass_), rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(toBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(toBt(f * mass_), rel);
            break;
    }
}

void RigidBody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (kinematic_ || !finite(t)) return;
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(toBt(t));
            break;
        case ForceMode::Acceleration:
            // Summed instead of applied here, so several calls before a step add up.
            pendingAngularAcceleration_ += t;
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(toBt(t));
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the inverse inertia that enforces the locks,
            // so locked spin is cleared afterwards.
            body_->setAngularVelocity(body_->getAngularVelocity() + toBt(t));
            removeLockedSpin();
            break;
    }
}

void RigidBody::addRelativeTorque(const glm::vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void RigidBody::movePosition(const glm::vec3& p) {
    if (!finite(p)) return;
    if (kinematic_) {
        movePositionPending_ = true;
        // Only the last target is kept when this is called more than once before it is used.
        movePositionTarget_ = p;
        return;
    }
    const btTransform pose(body_->getCenterOfMassTransform().getRotation(), toBt(p));
    // The argument p is the node's origin, so the centre offset is added for Bullet. The node is
    // moved too, so that both agree straight away.
    body_->setCenterOfMassTransform(pose * offset(centerOfMass_));
    node().setPosition(p);
}

void RigidBody::moveRotation(const glm::quat& q) {
    const glm::quat r = glm::normalize(q);
    if (kinematic_) {
        moveRotationPending_ = true;
        moveRotationTarget_ = r;
        return;
    }
    // About the node's origin, as the node itself would turn.
    const btTransform pose(toBt(r), toBt(position()));
    // The centre of mass swings around the node's origin. With the centre 0.5 above it, turning
    // from upright to 90 degrees about z takes the centre to 0.5 along -x.
    body_->setCenterOfMassTransform(pose * offset(centerOfMass_));
    node().setRotation(r);
}

// A stamp that differs from nodeStamp_ means the node or one of its ancestors has changed since
// the two were last matched, so the node is believed. addBody sets the stamp to 0, which makes a
// newly added body read from its node as well.
glm::vec3 RigidBody::position() const {
    // Until the next step, a node moved by game code is where the body will be.
    if (!physics_ || chainStamp(&node(), nullptr) != nodeStamp_) return node().position();
    // Takes the centre offset back off to get from Bullet's origin to the node's.
    return toGlm((body_->getCenterOfMassTransform() * offset(-centerOfMass_)).getOrigin());
}

glm::quat RigidBody::rotation() const {
    // The same choice as in position(), so that both halves of the pose come from one source.
    if (!physics_ || chainStamp(&node(), nullptr) != nodeStamp_) return node().rotation();
    return glm::normalize(toGlm(body_->getCenterOfMassTransform().getRotation()));
}

}  // namespace engine
