#pragma once

#include <glm/vec3.hpp>

#include "bike/bike_catalog.h"

namespace engine {
class Node;
class RigidBody;
class World;
}  // namespace engine
class BikeControl;

namespace content {

// A bike made from a catalog entry. Pointers belong to the scene.
struct BikeBuild {
    engine::Node* root = nullptr;  // named after the bike; RigidBody, body BoxCollider, BikeControl
    BikeControl* control = nullptr;
    engine::RigidBody* body = nullptr;
};

// Height of a bike's root above flat ground when it rests on its wheels, metres.
float bikeRestHeight(const BikeEntry& entry);

// Builds the bike standing on its wheels with its wheels' contact line on `groundPoint`,
// facing `yawDegrees` (0 = +z). The node tree:
//   <name>             RigidBody, BoxCollider (the body), BikeControl, under `parent` if given
//     MainBody         the visual body, its origin on the ground under the bike; it leans
//                      and pitches there while the rigid body stays upright
//       Handlebar      the fork, turned with the front wheel
//       AxleFront / AxleBack      follow the suspension
//         WheelFront / WheelBack  spin; a SphereCollider each, used only after a crash
//     Biker            where the rider sits
//     IdleEngine, LowEngine, HighEngine, LowCrash, Nitro, SwitchGear   AudioSource each
//     BrakeLight, NitroFlame1, NitroFlame2   light and boost particle places
// At creation BikeControl adds "WheelFrontWheelCollider" and "WheelBackWheelCollider".
// A bike takes no input until its activeControl or isAIControlled is set.
BikeBuild buildBike(engine::World& world, const BikeEntry& entry, const glm::vec3& groundPoint, float yawDegrees = 0.0f,
                    engine::Node* parent = nullptr);

}  // namespace content
