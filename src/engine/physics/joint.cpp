/*
 * Joins pairs of rigid bodies through Bullet constraints. connect() captures one joint frame
 * relative to both nodes, and enabling the joint registers it with the physics world; the two may
 * happen in either order. syncJoints() then builds the constraint once both bodies are in that
 * world, using the subclass's buildConstraint(), and drops it when that no longer holds. The
 * captured frames outlive the constraint, so a rebuilt joint keeps its original pose.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

namespace {

// The joint's frame in its node: x along the axis, y as near the secondary axis as it allows.
glm::quat frameRotation(const glm::vec3& axis, const glm::vec3& secondary) {
    const glm::vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
    // Removing the part of secondary that lies along x leaves a y square to the axis.
    glm::vec3 y = secondary - x * glm::dot(secondary, x);
    // A zero secondary lands here too. The 0.9 test picks a world axis that is not parallel to x:
    // for x = (0, 1, 0) it takes z and y becomes (0, 0, 1).
    if (glm::length(y) < 1e-4f) {
        // Any perpendicular will do when the two axes coincide.
        y = std::fabs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(0, 0, 1) - x * x.z;
    }
    y = glm::normalize(y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
    // physics_ is already null after onDisable(), so this acts only on a joint that is still
    // registered.
    if (physics_) physics_->state().removeJoint(*this);
}

void Joint::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world()))
        physics->state().addJoint(*this);
    else
        log::error("Joint on '", node().path(), "' has no PhysicsWorld to live in");
}

void Joint::onDisable() {
    if (physics_) physics_->state().removeJoint(*this);
}

void Joint::connect(RigidBody* body) {
    // syncJoints() compares bodies and centres of mass but not frames, so reconnecting to the same
    // body in a new pose would otherwise keep the old constraint.
    if (physics_) physics_->state().releaseJoint(*this);
    connected_ = body;
    // Stays false on the early returns below, which makes syncJoints() treat the joint as holding
    // nothing.
    framed_ = false;
    if (!body) return;
    if (!node().getComponent<RigidBody>()) {
        log::error("Joint on '", node().path(), "' has no RigidBody on its node to join to '", body->node().path(),
                   "'");
        return;
    }
    if (&body->node() == &node()) {
        log::error("Joint on '", node().path(), "' cannot join its body to itself");
        return;
    }
    // The frame in world space as the nodes stand now, then in each node's frame.
    const glm::quat ownWorld = node().rotation();
    const glm::quat frame = frameRotation(axis, secondaryAxis);
    const glm::vec3 worldPoint = node().position() + ownWorld * anchor;
    const glm::quat worldFrame = ownWorld * frame;
    // With both nodes unrotated, this one at (0, 2, 0), the other at (3, 2, 0) and anchor (1, 0,
    // 0), the shared point is (1, 2, 0) and otherPosition_ becomes (-2, 0, 0).
    const glm::quat otherInv = glm::inverse(body->node().rotation());
    ownPosition_ = anchor;
    ownRotation_ = frame;
    otherPosition_ = otherInv * (worldPoint - body->node().position());
    otherRotation_ = glm::normalize(otherInv * worldFrame);
    framed_ = true;
}

std::unique_ptr<btTypedConstraint> HingeJoint::buildConstraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frameA,
                                                               const btTransform& frameB) const {
    // Bullet's hinge turns about its frame's z axis; ours is x.
    const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * zToX, frameB * zToX);
    // Limits are read only when the constraint is built, so later changes wait for a rebuild.
    // Without them the hinge turns freely.
    if (useLimits) hinge->setLimit(glm::radians(minAngle), glm::radians(maxAngle));
    return hinge;
}

float HingeJoint::angle() const {
    // constraint_ is filled only from this class's buildConstraint(), so the cast matches its
    // type.
    auto* hinge = static_cast<btHingeConstraint*>(constraint());
    return hinge ? glm::degrees(hinge->getHingeAngle()) : 0.0f;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::buildConstraint(btRigidBody& a, btRigidBody& b,
                                                                   const btTransform& frameA,
                                                                   const btTransform& frameB) const {
    // Bullet's cone twist already twists about x, so the frames need no turn as the hinge's do.
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    const float swing = glm::radians(swingLimit);
    cone->setLimit(swing, swing, glm::radians(twistLimit));
    return cone;
}

namespace physics_detail {

void WorldState::addJoint(Joint& joint) {
    if (joint.physics_) return;
    // Registration builds nothing yet; syncJoints() does that.
    joint.physics_ = &owner;
    joints.push_back(&joint);
}

void WorldState::removeJoint(Joint& joint) {
    if (!joint.physics_) return;
    // Must come before the joint leaves the list, while Bullet may still hold its constraint.
    releaseJoint(joint);
    std::erase(joints, &joint);
    joint.physics_ = nullptr;
}

void WorldState::releaseJoint(Joint& joint) {
    if (!joint.constraint_) return;
    // Bullet keeps a raw pointer, so the constraint leaves its world before it is freed.
    dynamics.removeConstraint(joint.constraint_.get());
    joint.constraint_.reset();
    joint.builtOwn_ = joint.builtOther_ = nullptr;
}

void WorldState::releaseJointsOf(const RigidBody& body) {
    // The joints stay registered, so syncJoints() can rebuild them when the body is back.
    for (Joint* j : joints)
        if (j->builtOwn_ == &body || j->builtOther_ == &body) releaseJoint(*j);
}

void WorldState::syncJoints() {
    for (Joint* j : joints) {
        RigidBody* own = j->framed_ ? j->node().getComponent<RigidBody>() : nullptr;
        RigidBody* other = j->connected_.get();
        const auto inWorld = [this](const RigidBody* b) { return b && b->physics_ == &owner && b->inBulletWorld_; };
        const bool ready = own && other && own != other && inWorld(own) && inWorld(other);
        if (j->constraint_) {
            const bool same = ready && own == j->builtOwn_ && other == j->builtOther_ &&
                              own->centerOfMass_ == j->builtOwnCom_ && other->centerOfMass_ == j->builtOtherCom_;
            if (same) continue;
            releaseJoint(*j);  // a body changed or moved its centre of mass: frames anew
        }
        if (!ready) continue;
        // Bullet measures from the centre of mass, the captured frame from the node's origin. With
        // the centre at (0, 0.5, 0), an anchor at (0, 1, 0) becomes (0, 0.5, 0).
        const btTransform frameA =
            offset(-own->centerOfMass_) * btTransform(toBt(j->ownRotation_), toBt(j->ownPosition_));
        const btTransform frameB =
            offset(-other->centerOfMass_) * btTransform(toBt(j->otherRotation_), toBt(j->otherPosition_));
        j->constraint_ = j->buildConstraint(*own->body_, *other->body_, frameA, frameB);
        // Bullet's flag disables collision between the linked bodies, hence the negation.
        dynamics.addConstraint(j->constraint_.get(), !j->enableCollision);
        j->builtOwn_ = own;
        j->builtOther_ = other;
        j->builtOwnCom_ = own->centerOfMass_;
        j->builtOtherCom_ = other->centerOfMass_;
    }
}

}  // namespace physics_detail

}  // namespace engine
