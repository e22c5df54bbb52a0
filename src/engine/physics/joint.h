#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct WorldState;
}

// Holds the rigid body on its node to another body at a shared point (a ragdoll's shoulder,
// a door's hinge). Set anchor and the axes, then connect(): the joint's frame is taken from
// the two nodes as they stand at that moment, so the bodies keep that relation and the
// limits count from it. The constraint exists while the joint is enabled and both bodies
// are in the physics world; it goes when either body is disabled or destroyed, and comes
// back when both are there again. Node scale is not applied to the anchor.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    glm::vec3 anchor{0.0f};                     // metres, in this node's frame: the shared point
    glm::vec3 axis{1.0f, 0.0f, 0.0f};           // this node's frame: the hinge or twist axis
    glm::vec3 secondaryAxis{0.0f, 1.0f, 0.0f};  // this node's frame: fixes the roll of the frame
    bool enableCollision = false;               // whether the two joined bodies still collide

    // Joins this node's body to `body` (null: the joint holds nothing). Needs a RigidBody on
    // this node; the joint's frame is captured now.
    void connect(RigidBody* body);
    RigidBody* connectedBody() const { return connected_.get(); }
    // The Bullet constraint is in the world now.
    bool isConnected() const { return constraint_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

protected:
    // The Bullet constraint between a and b with the joint frames in their centre-of-mass
    // frames (the primary axis of the frame is x).
    virtual std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frameA,
                                                               const btTransform& frameB) const = 0;
    btTypedConstraint* constraint() const { return constraint_.get(); }

private:
    friend struct physics_detail::WorldState;

    PhysicsWorld* physics_ = nullptr;  // registered with
    Weak<RigidBody> connected_;
    bool framed_ = false;                                // connect() captured the frames
    glm::vec3 ownPosition_{0.0f}, otherPosition_{0.0f};  // the joint frame in each node's frame
    glm::quat ownRotation_{1, 0, 0, 0}, otherRotation_{1, 0, 0, 0};
    std::unique_ptr<btTypedConstraint> constraint_;
    RigidBody* builtOwn_ = nullptr;  // the bodies of the constraint in the world
    RigidBody* builtOther_ = nullptr;
    glm::vec3 builtOwnCom_{0.0f}, builtOtherCom_{0.0f};  // their centres of mass when built
};

// Turns about one axis (an elbow, a knee), optionally within limits.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = 0.0f;  // degrees from the connected pose, -180 .. 0 usually
    float maxAngle = 0.0f;  // degrees, 0 .. 180 usually
    // Degrees turned about the axis since connect(), positive by the right-hand rule about
    // the axis as this node sees it; 0 while not in the world.
    float angle() const;

protected:
    std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                       const btTransform& frameB) const override;
};

// A ball and socket (a shoulder, a hip, a neck): the axis may swing within a cone and twist
// about itself within a limit.
class ConeTwistJoint : public Joint {
public:
    float swingLimit = 45.0f;  // degrees the axis may tilt away from its connected direction
    float twistLimit = 30.0f;  // degrees of twist either way about the axis

protected:
    std::unique_ptr<btTypedConstraint> buildConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                       const btTransform& frameB) const override;
};

}  // namespace engine
