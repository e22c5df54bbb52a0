#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "bike/rider_bones.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Collider;
class Joint;
class RigidBody;
}  // namespace engine

// The limp body of a rider, on the rider's root node: one rigid body and collider per bone,
// held together by joints at the shoulders, elbows, hips, knees, neck and waist. Riding, it
// costs nothing: its bodies, colliders and joints are disabled, out of the physics world, and
// the bones follow the animation. Limp, the bodies are dynamic and collide with the world
// (never with each other or with their own bike); once every part has lain still for
// kSettleSeconds the body is settled: kinematic where it lies, still in the way of others but
// no longer simulated (a limp rider on a road mesh costs Bullet tens of microseconds a step).
// Going back, every bone returns to the pose it had when the ragdoll was built.
class RiderRagdoll : public engine::Component {
public:
    // Adds the bodies, colliders and joints to the bones as they stand now (the riding pose),
    // and keeps them clear of `bike`'s body. Needs a PhysicsWorld. Leaves the ragdoll passive.
    void build(const RiderBones& bones, engine::RigidBody* bike);

    // true: bodies dynamic, colliders and joints on; false: passive again, bones at the
    // built pose. Setting the state it is in does nothing.
    void setLimp(bool limp);
    bool isLimp() const { return limp_; }
    bool isSettled() const { return settled_; }  // limp and lying still, no longer simulated
    // Gives every body the velocity of the point of `from` where it is (a rider thrown off).
    void throwWith(const engine::RigidBody& from);

    const std::vector<engine::Weak<engine::RigidBody>>& bodies() const { return bodies_; }
    const std::vector<engine::Weak<engine::Joint>>& joints() const { return joints_; }
    float totalMass() const;

    static constexpr float kSettleSeconds = 0.5f;
    static constexpr float kStillSpeed = 0.25f;        // m/s, every part
    static constexpr float kStillAngularSpeed = 2.0f;  // rad/s, every part (limbs jitter against their limits)

    void fixedUpdate() override;

private:
    struct RestPose {
        engine::Weak<engine::Node> node;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    std::vector<engine::Weak<engine::RigidBody>> bodies_;
    std::vector<engine::Weak<engine::Collider>> colliders_;
    std::vector<engine::Weak<engine::Joint>> joints_;
    std::vector<RestPose> rest_;
    bool limp_ = false;
    bool settled_ = false;
    float stillTime_ = 0.0f;  // seconds every part has been still
};
