#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;
class WheelCollider;
namespace physics_detail {
struct WorldState;
struct WheelStepper;
struct Queries;
}  // namespace physics_detail

// How addForce and its relatives read their vector.
enum class ForceMode {
    Force,          // newtons, spread over the step (mass matters)
    Acceleration,   // m/s², spread over the step (mass ignored)
    Impulse,        // N·s, applied at once (mass matters)
    VelocityChange  // m/s, applied at once (mass ignored)
};

// Makes its node a simulated body. Its shape is the compound of every enabled, non-trigger
// collider on its node and on descendants that have no rigid body of their own; it is
// rebuilt when one of them is enabled, disabled, destroyed or refreshed. Physics writes the
// body's pose into the node after each step; a node moved by game code moves the body
// (velocities kept). Bodies never sleep. Works only while the world has a PhysicsWorld.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kilograms);  // > 0; default 1
    // Engine-style damping per second: each step v ← v / (1 + drag · dt). Default 0.
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);  // as drag, on the angular velocity; default 0.05
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // A kinematic body follows its node (or movePosition / moveRotation) and pushes dynamic
    // bodies without being pushed; forces do nothing to it.
    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool kinematic);

    // Centre of mass in the node's local frame, metres. Until set it is the volume-weighted
    // centre of the colliders; setting it again with the same value costs nothing, so it may
    // be set every step. The inertia stays that of the colliders.
    void setCenterOfMass(const glm::vec3& local);
    void resetCenterOfMass();  // back to the colliders' centre
    glm::vec3 centerOfMass() const { return centerOfMass_; }
    glm::vec3 worldCenterOfMass() const;

    // Rotation locks about the body's OWN x (pitch), y (yaw), z (roll) axes: the inverse
    // inertia about a locked axis is zero and the spin about it is removed each step, so
    // torques and contacts cannot turn the body about that axis, while moveRotation can.
    void setRotationLocks(bool x, bool y, bool z);
    // Position locks along the world x, y, z axes (Bullet's linear factor).
    void setPositionLocks(bool x, bool y, bool z);
    bool rotationLocked(int axis) const { return rotationLocks_[axis]; }  // axis 0 x, 1 y, 2 z
    bool positionLocked(int axis) const { return positionLocks_[axis]; }

    glm::vec3 velocity() const;  // m/s, world, of the centre of mass
    void setVelocity(const glm::vec3& metresPerSecond);
    glm::vec3 angularVelocity() const;  // rad/s, world axis × rate
    void setAngularVelocity(const glm::vec3& radiansPerSecond);
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;  // m/s of the body at that point

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);  // world, at the centre of mass
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);  // node's axes
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Torque in N·m about a world axis (Acceleration: rad/s², VelocityChange: rad/s, mass ignored).
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

    // Kinematic: the body goes there in the next step and pushes what is in the way.
    // Dynamic: the pose is set now (node too) and velocities are kept; the bike's upright
    // correction uses moveRotation every frame.
    void movePosition(const glm::vec3& worldPosition);
    void moveRotation(const glm::quat& worldRotation);
    glm::vec3 position() const;  // world metres: the node's pose as the body has it
    glm::quat rotation() const;  // (a node just moved by game code counts at once)

    // No contacts between this body and `other`, either way, while both exist (a rider and
    // the bike it sits on). Scene queries still see both.
    void ignoreCollisions(RigidBody& other, bool ignore = true);

    // Wheel colliders under this body's node, in the order they came.
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend struct physics_detail::WorldState;
    friend struct physics_detail::WheelStepper;
    friend struct physics_detail::Queries;
    void shiftCenterOfMass(const glm::vec3& local);
    void removeLockedSpin();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool rotationLocks_[3] = {false, false, false};
    bool positionLocks_[3] = {false, false, false};
    glm::vec3 centerOfMass_{0.0f};
    bool centerOfMassSet_ = false;

    // Bullet side (owned here so that velocities and forces work before the first step).
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    glm::vec3 localInertia_{1.0f};      // kg·m² about the node's axes through the centre of mass
    std::vector<Collider*> colliders_;  // compound children, in child order
    std::vector<WheelCollider*> wheels_;
    std::vector<RigidBody*> ignoring_;  // ignoreCollisions partners, both sides listed
    PhysicsWorld* physics_ = nullptr;  // registered with
    bool inBulletWorld_ = false;
    bool shapeDirty_ = true;
    std::uint64_t nodeStamp_ = 0;  // transform versions of the node chain when last synced
    int filterGroup_ = 0;
    glm::vec3 stepStartVelocity_{0.0f};  // before this step's impulses, for collision reports
    glm::vec3 stepStartAngularVelocity_{0.0f};
    // Fast-motion sweep: the sphere's centre in the node's frame (not the centre of mass's,
    // which the bike moves every step), its radius (0 = no sweep, no colliders) and the half
    // size of the shape's bounding box about that centre, in the node's axes.
    glm::vec3 sweepCentre_{0.0f};
    float sweepRadius_ = 0.0f;
    glm::vec3 sweepHalfSize_{0.0f};
    glm::vec3 stepStartCentre_{0.0f};  // world sweep centre before the step
    glm::vec3 pendingAngularAcceleration_{0.0f};
    bool gravityInWheels_ =
        false;  // the wheel sub-steps applied this step's gravity  // rad/s², from addTorque(Acceleration)
    bool movePositionPending_ = false;
    bool moveRotationPending_ = false;
    glm::vec3 movePositionTarget_{0.0f};
    glm::quat moveRotationTarget_{1, 0, 0, 0};
};

}  // namespace engine
