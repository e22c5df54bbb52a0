#pragma once

#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "bike/rider_bones.h"
#include "content/visuals/bike_visuals.h"
#include "engine/render/material.h"

namespace engine {
class Node;
class RigidBody;
class World;
struct AnimatorController;
}  // namespace engine
class BikeAnimation;

// The rider: an articulated low-poly figure in riding gear, one node per bone, animated on
// the bike and limp as a ragdoll after a crash. Each bone draws its own mesh.
namespace content {

// Colours of a rider's gear, RGB 0 .. 1.
struct RiderLook {
    glm::vec3 suit{0.8f, 0.1f, 0.1f};
    glm::vec3 accent{0.95f, 0.95f, 0.95f};  // stripes, knee sliders, shoulder pads
    glm::vec3 helmet{0.95f, 0.95f, 0.95f};
    glm::vec3 helmetStripe{0.8f, 0.1f, 0.1f};
    glm::vec3 visor{0.06f, 0.07f, 0.1f};
    glm::vec3 gloves{0.08f, 0.08f, 0.09f};
    glm::vec3 boots{0.1f, 0.1f, 0.11f};
};
// The game's five rider skins; any index wraps into them.
RiderLook riderSkin(int skin);
constexpr int kRiderSkinCount = 5;

// The material of the rider's suit mesh ("polySurface14") in a skin: the suit colour over
// white vertices. The race gives it to the chosen skin's rider.
engine::Material riderSkinMaterial(int skin);

// The figure's nodes. Index 0 of the pairs is the left side.
struct RiderFigure {
    engine::Node* root = nullptr;   // "Rider": holds the figure, under the bike's visual body
    engine::Node* biker = nullptr;  // "Biker": the hips on the seat; the bike's bikerMan
    engine::Node* spine = nullptr;
    engine::Node* head = nullptr;
    engine::Node* suit = nullptr;  // "polySurface14" under the spine: the suit mesh the skin colours
    std::array<engine::Node*, 2> upperArms{}, forearms{}, thighs{}, shins{};
    // Where the wrists and ankles are in the riding pose, visual-body frame (metres), and
    // the forearms' and shins' rotations there.
    std::array<glm::vec3, 2> wrists{}, ankles{};
    std::array<glm::quat, 2> forearmRotations{}, shinRotations{};

    RiderBones bones() const;
};

// Seats the figure on the bike: hips on the seat, the torso leaned until the hands reach
// the grips, feet on the pegs (elbows and knees bent out by a two-bone solve). Under the
// visual body, so the rider leans and pitches with the bike.
RiderFigure buildRiderFigure(engine::World& world, engine::Node* mainBody, const BikeGeometry& bike,
                             const RiderLook& look);

// The rider's state machine, the animation asset of a figure seated as `figure` is: states
// "Ride" (default), "Idle" (stopped, left foot down), "Air" (off the seat over a jump) and
// "Reverse" (looking back), switched by the parameters "speed" (float), "right" (float) and
// "grounded" (bool). Each state holds every bone of the figure.
std::shared_ptr<const engine::AnimatorController> riderAnimatorController(const RiderFigure& figure);

// What a rider needs of its bike.
struct RiderMount {
    engine::Node* root = nullptr;       // the bike's root: BikeControl and its rigid body
    engine::Node* mainBody = nullptr;   // the visual body the rider sits on
    engine::Node* handlebar = nullptr;  // the grips turn with it
    engine::RigidBody* body = nullptr;
    float wheelbase = 1.4f;  // metres, axle to axle
    float wheelRadius = 0.3f;
    float probeHeight = 0.1f;  // metres above the root: the crash probe's height (the body box's middle)
};

// Makes the figure ride: an Animator with the riding states and the IK pass, the RiderPose,
// the RiderRagdoll and the BikeAnimation on the "Rider" node; the IK points (grips on the
// handlebar, pegs on the body), the crash probe "EventPoint" ahead of the front wheel and
// the "CrashSound" on the bike.
BikeAnimation* attachRider(engine::World& world, const RiderFigure& figure, const RiderMount& mount);

}  // namespace content
