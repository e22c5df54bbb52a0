#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"

namespace engine {

class Collider;
class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct WorldState;
struct WheelStepper;
struct Queries;
}  // namespace physics_detail

// Tyre force coefficient against slip: rises from (0, 0) to (extremumSlip, extremumValue)
// with a zero slope there, falls to (asymptoteSlip, asymptoteValue) with a zero slope there,
// flat beyond (cubic Hermite pieces; the first one starts with slope 2 × value / slip).
// Force = evaluate(|slip|) × stiffness × wheel load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;         // slip of the peak; > 0
    float extremumValue = 1.0f;        // peak coefficient
    float asymptoteSlip = 0.8f;        // slip where the curve flattens; > extremumSlip
    float asymptoteValue = 0.5f;       // coefficient while sliding
    float stiffness = 1.0f;            // multiplies the whole curve (grip)
    float evaluate(float slip) const;  // coefficient before stiffness; symmetric in slip
};

// Suspension spring: spring N/m, damper N·s/m, targetPosition the rest point of the travel
// (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

// A wheel's contact in the last step.
struct WheelHit {
    glm::vec3 point{0.0f};         // world metres, where the cast met the ground
    glm::vec3 normal{0.0f};        // world unit ground normal
    glm::vec3 forwardDir{0.0f};    // world unit rolling direction on the ground (steer applied)
    glm::vec3 sidewaysDir{0.0f};   // world unit, forwardDir turned 90° toward +x of the wheel
    float force = 0.0f;            // N, suspension (= tyre load) force at the contact
    float forwardSlip = 0.0f;      // (v − ω r) / max(|v|, 4 m/s): negative when driving, positive when braking
    float sidewaysSlip = 0.0f;     // radians, atan(sideways speed / max(|forward speed|, 4 m/s))
    Collider* collider = nullptr;  // the ground collider
};

// A wheel on a rigid body: a ray cast suspension with a preloaded spring-damper and a
// slip-curve tyre (docs/physics.md). Put it on its own child node of the body's node. The
// node's position is the wheel centre at full compression; the suspension works along the
// body's down axis; the node's forward axis, turned by steerAngle about its up axis, is the
// rolling direction. The cast never hits the wheel's own body nor triggers.
// Disabled (Component::setEnabled(false)): no forces and no hit.
class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    float mass = 20.0f;                  // kg; spin inertia ½ m r²
    float radius = 0.5f;                 // metres
    float wheelDampingRate = 0.25f;      // N·m·s/rad, spin damping
    float suspensionDistance = 0.3f;     // metres of travel
    float forceAppPointDistance = 0.0f;  // metres above the contact point where tyre forces act
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0.0f;  // N·m, signed; positive drives forward
    float brakeTorque = 0.0f;  // N·m, >= 0; opposes the spin, can lock the wheel
    float steerAngle = 0.0f;   // degrees about the wheel node's up axis; positive toward +x

    float rpm() const;                                // revolutions per minute, positive rolling forward
    float angularVelocity() const { return omega_; }  // rad/s of the spin
    bool isGrounded() const { return grounded_ && isActiveAndEnabled(); }
    bool getGroundHit(WheelHit& hit) const;  // false in the air or while disabled
    RigidBody* attachedRigidbody() const { return body_; }
    // Wheel centre (world metres) and rotation (node rotation, steer, spin) for visuals.
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
    float compression() const { return compression_; }  // 0 fully extended … 1 fully compressed
    float sprungMass() const { return sprungMass_; }    // kg, this wheel's share of its body

    void onEnable() override;
    void onDisable() override;

private:
    friend struct physics_detail::WorldState;
    friend struct physics_detail::WheelStepper;
    friend struct physics_detail::Queries;

    PhysicsWorld* physics_ = nullptr;  // registered with
    RigidBody* body_ = nullptr;
    float omega_ = 0.0f;      // rad/s
    float spinAngle_ = 0.0f;  // radians, for the pose
    float compression_ = 0.0f;
    float sprungMass_ = 0.0f;
    bool grounded_ = false;
    bool reportedInvalid_ = false;
    WheelHit hit_;
};

}  // namespace engine
