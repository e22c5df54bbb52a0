#pragma once

#include <glm/vec3.hpp>

#include "bike/bike_catalog.h"

namespace engine {
class Node;
class RigidBody;
class World;
}  // namespace engine
class BikeAnimation;
class BikeControl;

namespace content {

// A bike made from a catalog entry. Pointers belong to the scene.
struct BikeBuild {
    engine::Node* root = nullptr;  // named after the bike; RigidBody, body BoxCollider, BikeControl
    BikeControl* control = nullptr;
    engine::RigidBody* body = nullptr;
    BikeAnimation* rider = nullptr;  // on the "Rider" node
};

// Height of a bike's root above flat ground when it rests on its wheels, metres.
float bikeRestHeight(const BikeEntry& entry);
// Height of its axles above the origin of its visual body at rest, metres.
float bikeAxleHeight(const BikeEntry& entry);

// Builds the bike standing on its wheels with its wheels' contact line on `groundPoint`,
// facing `yawDegrees` (0 = +z), with its rider in the gear of `riderSkin` (riderSkin()).
// The node tree:
//   <name>             RigidBody, BoxCollider (the body), BikeControl, under `parent` if given
//     MainBody         the visual body, its origin on the ground under the bike; it leans
//                      and pitches there while the rigid body stays upright
//       Body, TailLamp, Headlamp   meshes (bike_visuals.h)
//       Handlebar      the fork, turned with the front wheel; Bars, Headlamp meshes
//       AxleFront / AxleBack      follow the suspension; Fork, Swingarm meshes (the front
//                                 wheel, fork sliders and fender under SteerFront, which turns
//                                 about the steering axis; bike_visuals.h)
//         WheelFront / WheelBack  spin; a SphereCollider each, used only after a crash;
//                                 a Tyre mesh
//       Rider          the rider figure (rider_figure.h), leaning with the body; its Animator,
//                      RiderPose, RiderRagdoll and BikeAnimation (attachRider)
//         Biker        the hips on the seat: bikeSetting.bikerMan
//       IK_LeftFoot, IK_RightFoot (and IK_LeftHand, IK_RightHand under Handlebar)
//     EventPoint, CrashSound   the rider's crash probe and its sound
//     IdleEngine, LowEngine, HighEngine, LowCrash, Nitro, SwitchGear   AudioSource each
//     BrakeLight, NitroFlame1, NitroFlame2   light and boost particle places
//     View_Front, View_Side, View_Helmet     the camera's fixed viewpoints (cameraSwitchView)
// At creation BikeControl adds "WheelFrontWheelCollider" and "WheelBackWheelCollider".
// Meshes only look: the colliders are the body box and the wheels, as before.
// A bike rides on its intent record (bike/bike_intent.h): a driver writes it, or the player's
// input does once attachPlayerInput has put it on the bike and activeControl is set.
BikeBuild buildBike(engine::World& world, const BikeEntry& entry, const glm::vec3& groundPoint, float yawDegrees = 0.0f,
                    engine::Node* parent = nullptr, int riderSkin = 0);

}  // namespace content
