#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
class AudioSource;
class Node;
class RigidBody;
}  // namespace engine
class BikeControl;
class RiderPose;
class RiderRagdoll;

// Animates the rider of a bike and decides when the rider falls off. It sits on the rider's
// root node (`player`, with the Animator, the RiderPose and the RiderRagdoll). Every frame it
// feeds the animator "speed", "right" and "grounded" from the bike and casts a 1 m probe ahead
// of `eventPoint`: a solid collider there, other than ground the wheels can roll onto, while the
// bike is faster than speed 50 throws the rider off as a ragdoll and marks the bike crashed; RestTime seconds after the last such hit
// the rider is back on the bike and the bike upright. In the inverse-kinematics pass it pins
// the hands to the grips and the feet to the pegs (`IKPoints`).
class BikeAnimation : public engine::Component {
public:
    using NodeRef = engine::Weak<engine::Node>;

    struct IKPointsClass {
        NodeRef rightHand, leftHand, rightFoot, leftFoot;  // each optional
    };

    bool ikActive = false;  // pin hands and feet to IKPoints
    float RestTime = 5.0f;  // seconds the rider stays down after a crash
    IKPointsClass IKPoints;
    NodeRef myBike;                                // the bike's root: BikeControl and its rigid body
    NodeRef player;                                // the rider's root: Animator; the ragdoll lies under it
    NodeRef eventPoint;                            // origin and frame of the crash probe
    engine::Weak<engine::AudioSource> crashSound;  // played when the rider is thrown off

    // true: the rider's body parts go physical (ragdoll); false: passive and collision-free.
    void DisableRagdoll(bool active);

    // Read-only views for the race, tests and tools.
    float restTimeLeft() const { return timer; }  // seconds until the rider is back; 0 riding
    bool riderDown() const { return timer > 0.0f; }
    bool broken() const { return broken_; }  // a reference was missing at creation

    void awake() override;
    void update() override;
    void onAnimatorIK(int layer) override;

private:
    const engine::Node* probeHit() const;  // what the probe ran into, if it counts
    void crash(const engine::Node& struck);
    void restore();

    engine::Weak<engine::Animator> animator;
    engine::Weak<engine::RigidBody> bikeRigidbody;
    engine::Weak<BikeControl> BikeScript;
    glm::vec3 myPosition{0.0f};
    glm::quat myRotation{1, 0, 0, 0};
    float timer = 0.0f;
    float steer = 0.0f;
    float speed = 0.0f;
    float groundedTime = 0.0f;
    bool grounded = true;

    engine::Weak<RiderRagdoll> ragdoll_;
    engine::Weak<RiderPose> pose_;
    bool broken_ = false;
};
