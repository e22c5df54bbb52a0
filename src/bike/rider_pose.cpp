#include "bike/rider_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/mathf.h"
#include "engine/rotation.h"

namespace rotation = engine::rotation;

namespace {

constexpr glm::vec3 kUp{0, 1, 0}, kRight{1, 0, 0}, kForward{0, 0, 1};

std::size_t slot(AvatarIKGoal g) { return static_cast<std::size_t>(g); }
bool isHand(AvatarIKGoal g) { return g == AvatarIKGoal::LeftHand || g == AvatarIKGoal::RightHand; }
bool isLeft(AvatarIKGoal g) { return g == AvatarIKGoal::LeftHand || g == AvatarIKGoal::LeftFoot; }

// A rotation in a frame whose up is +y: tilts up by `degrees` toward `toward`.
glm::quat tilt(float degrees, const glm::vec3& toward) {
    return rotation::fromToRotation(kUp, glm::normalize(kUp + toward * std::tan(glm::radians(degrees))));
}

// The part of v across the unit axis, unit length; zero when v lies along it.
glm::vec3 across(const glm::vec3& v, const glm::vec3& axis) {
    const glm::vec3 p = v - axis * glm::dot(v, axis);
    const float len = glm::length(p);
    return len > 1e-5f ? p / len : glm::vec3(0.0f);
}

}  // namespace

void RiderPose::setIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    goals_[slot(goal)].position = position;
    goals_[slot(goal)].positionSet = true;
}
void RiderPose::setIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    goals_[slot(goal)].rotation = rotation;
    goals_[slot(goal)].rotationSet = true;
}
void RiderPose::setIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[slot(goal)].positionWeight = engine::mathf::clamp(weight, 0.0f, 1.0f);
}
void RiderPose::setIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[slot(goal)].rotationWeight = engine::mathf::clamp(weight, 0.0f, 1.0f);
}
float RiderPose::ikPositionWeight(AvatarIKGoal goal) const { return goals_[slot(goal)].positionWeight; }
float RiderPose::ikRotationWeight(AvatarIKGoal goal) const { return goals_[slot(goal)].rotationWeight; }

glm::vec3 RiderPose::limbEnd(AvatarIKGoal goal) const {
    const std::size_t side = isLeft(goal) ? 0 : 1;
    const engine::Node* lower = isHand(goal) ? bones.forearms[side].get() : bones.shins[side].get();
    if (!lower) return glm::vec3(0.0f);
    return lower->position() + lower->up() * (isHand(goal) ? bones.forearmLength : bones.shinLength);
}

void RiderPose::awake() { animator_ = getComponent<engine::Animator>(); }

// Only notes the pass: other components on the node may set their goals before or after
// this one hears of it. The solve follows the frame's animation.
void RiderPose::onAnimatorIK(int) { passRan_ = true; }

void RiderPose::lateUpdate() { solvePass(); }

void RiderPose::evaluateNow() {
    if (engine::Animator* animator = animator_.get()) animator->evaluatePose();
    solvePass();
}

void RiderPose::solvePass() {
    if (!passRan_) return;
    passRan_ = false;
    if (!bones.complete()) return;
    leanAndTuck();
    for (AvatarIKGoal g :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand})
        solve(g, goals_[slot(g)]);
    goals_ = {};
}

void RiderPose::leanAndTuck() {
    const engine::Animator* animator = animator_.get();
    if (!animator) return;
    const float right = engine::mathf::clamp(animator->getFloat("right"), -1.0f, 1.0f);
    const float forward = std::max(animator->getFloat("speed"), 0.0f);
    const glm::quat lean = tilt(right * maxLean, kRight);
    const glm::quat tuck = tilt(engine::mathf::clamp(forward / tuckSpeed, 0.0f, 1.0f) * maxTuck, kForward);
    // Both turn the spine about its joint in the hips' frame; the head keeps the lean but
    // not the tuck, so the rider still looks down the road.
    engine::Node& spine = *bones.spine;
    engine::Node& head = *bones.head;
    const glm::quat s = spine.localRotation();
    const glm::quat q = lean * tuck;
    spine.setLocalRotation(glm::normalize(q * s));
    head.setLocalRotation(glm::normalize(glm::inverse(s) * glm::inverse(q) * lean * s * head.localRotation()));
}

// Two bones from the upper joint to the wrist or ankle: the middle joint goes where both
// lengths meet, in the plane the animated limb bends in (or toward the figure's natural bend
// when the limb is straight); then each bone turns the least that points it there. World
// rotations are worked out once here and written back as local ones: a node's world rotation
// walks up the whole hierarchy each time it is asked for.
void RiderPose::solve(AvatarIKGoal which, const Goal& goal) {
    const bool pinned = goal.positionSet && goal.positionWeight > 0.0f;
    const bool turned = goal.rotationSet && goal.rotationWeight > 0.0f;
    if (!pinned && !turned) return;
    const std::size_t side = isLeft(which) ? 0 : 1;
    const bool hand = isHand(which);
    engine::Node& upper = hand ? *bones.upperArms[side] : *bones.thighs[side];
    engine::Node& lower = hand ? *bones.forearms[side] : *bones.shins[side];
    const float l2 = hand ? bones.forearmLength : bones.shinLength;
    const engine::Node* parent = upper.parent();
    const glm::quat parentWorld = parent ? parent->rotation() : rotation::identity();
    glm::quat upperWorld = glm::normalize(parentWorld * upper.localRotation());
    glm::quat lowerWorld = glm::normalize(upperWorld * lower.localRotation());

    if (pinned) {
        const glm::vec3 root = upper.position();
        const glm::vec3 middle = root + upperWorld * lower.localPosition();
        const glm::vec3 end = middle + lowerWorld * glm::vec3(0.0f, l2, 0.0f);
        const float l1 = glm::length(lower.localPosition());
        const glm::vec3 target = glm::mix(end, goal.position, goal.positionWeight);
        const glm::vec3 toTarget = target - root;
        if (l1 > 1e-4f && glm::length(toTarget) > 1e-4f) {
            const glm::vec3 dir = glm::normalize(toTarget);
            const float d = std::clamp(glm::length(toTarget), std::fabs(l1 - l2) + 1e-3f, (l1 + l2) * 0.999f);
            glm::vec3 bend = across(middle - root, dir);
            if (bend == glm::vec3(0.0f)) {
                const float s = side == 0 ? -1.0f : 1.0f;
                const glm::vec3 hint = hand ? glm::vec3(s * 0.7f, -1.0f, -0.3f) : glm::vec3(s * 0.35f, 0.3f, 1.0f);
                bend = across(bones.hips->rotation() * hint, dir);
            }
            const float a = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
            const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
            const glm::vec3 newMiddle = root + dir * a + bend * h;
            upperWorld = glm::normalize(rotation::fromToRotation(middle - root, newMiddle - root) * upperWorld);
            lowerWorld = glm::normalize(upperWorld * lower.localRotation());
            const glm::vec3 newEnd = root + dir * d;
            lowerWorld = glm::normalize(rotation::fromToRotation(lowerWorld * glm::vec3(0, 1, 0), newEnd - newMiddle) *
                                        lowerWorld);
        }
    }
    if (turned) {
        // No hand or foot bones: the glove or boot turns with the lower bone about its length.
        const glm::vec3 axis = lowerWorld * glm::vec3(0, 1, 0);
        const glm::vec3 from = across(lowerWorld * kForward, axis);
        const glm::vec3 to = across(goal.rotation * kForward, axis);
        if (from != glm::vec3(0.0f) && to != glm::vec3(0.0f)) {
            const glm::quat twist =
                rotation::slerp(rotation::identity(), rotation::fromToRotation(from, to), goal.rotationWeight);
            lowerWorld = glm::normalize(twist * lowerWorld);
        }
    }
    upper.setLocalRotation(glm::normalize(glm::inverse(parentWorld) * upperWorld));
    lower.setLocalRotation(glm::normalize(glm::inverse(upperWorld) * lowerWorld));
}
