#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "bike/rider_bones.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
}

// The goals of the inverse-kinematics pass, as its users name them.
enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// The procedural side of a rider's animation, on the node of its Animator (with ikPass on).
// After the animator writes the clip pose, it leans the torso into the turn with the "right"
// parameter and tucks it with "speed"; then it bends each arm and leg with a two-bone solve
// so that the wrist or ankle reaches its goal, as far as the goal's weight says. A goal is
// good for one pass: users set it from onAnimatorIK, and after the solve it is back to the
// animated pose with weight 0. The solve runs after the frame's animation (lateUpdate), only
// in frames in which the pass ran. The clips must set the spine's and head's rotation every
// frame, as the lean and tuck are added to them.
class RiderPose : public engine::Component {
public:
    RiderBones bones;
    float maxLean = 10.0f;     // degrees the torso leans into a full turn
    float maxTuck = 14.0f;     // degrees the torso bends forward at tuckSpeed
    float tuckSpeed = 160.0f;  // bike speed units of the full tuck

    // The goal positions and rotations are world space; weights 0 (animation) .. 1 (goal).
    void setIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void setIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    float ikPositionWeight(AvatarIKGoal goal) const;
    float ikRotationWeight(AvatarIKGoal goal) const;
    // Where the wrist or ankle of that limb is now, world metres.
    glm::vec3 limbEnd(AvatarIKGoal goal) const;

    // The whole pose now: the animator's clips as its states stand, the IK pass, the lean, the
    // tuck and the limbs' solve. For a figure whose animator writes no pose each step
    // (Animator::poseEachStep off, a headless race), at the moment the pose matters: a crash
    // throws the rider off as a ragdoll that starts from it.
    void evaluateNow();

    void awake() override;
    void onAnimatorIK(int layer) override;
    void lateUpdate() override;

private:
    struct Goal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        bool positionSet = false;
        bool rotationSet = false;
    };
    void solvePass();  // after an IK pass: lean, tuck and the limbs
    void leanAndTuck();
    void solve(AvatarIKGoal which, const Goal& goal);

    engine::Weak<engine::Animator> animator_;
    std::array<Goal, 4> goals_{};
    bool passRan_ = false;
};
