#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "bike/bike_catalog.h"

namespace engine {
class Node;
class World;
}  // namespace engine

// The low-poly look of a bike, built in code from its catalog entry: body, tank, seat,
// fairing, exhaust and frame on the visual body; fork, bars and headlamp on the handlebar;
// tyres with rims and spokes on the spinning wheels; and, for bikes that are seen and heard,
// their lights, sounds and particles. No collider is added, so the physics is the same with
// or without them.
namespace content {

// Where the parts of a bike are, in the frame of its visual body ("MainBody": origin on the
// ground under the bike, y up, z forward), metres. The builder, the visuals and the rider
// figure all place things from this.
struct BikeGeometry {
    BikeLook::Style style = BikeLook::Style::naked;
    float halfWheelbase = 0.7f;
    float wheelRadius = 0.3f;
    float axleHeight = 0.4f;  // the axles' height at rest
    float tyreWidth = 0.16f;
    glm::vec3 handlebar{0.0f};  // the handlebar node: top of the steering axis
    glm::quat rake{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 steeringHead{0.0f};  // where the frame meets the fork
    glm::vec3 swingarmPivot{0.0f};
    float tankFront = 0.0f, tankRear = 0.0f;  // z
    float seatFront = 0.0f, seatRear = 0.0f;  // z
    glm::vec3 hips{0.0f};                     // the rider's seat point ("Biker")
    glm::vec3 grip{0.0f};                     // right grip at rest (left mirrors x)
    glm::vec3 peg{0.0f};                      // right foot peg (left mirrors x)
    float barHalfWidth = 0.35f;
};
BikeGeometry bikeGeometry(const BikeEntry& entry);

// The nodes the builder made that carry meshes.
struct BikeNodes {
    engine::Node* root = nullptr;
    engine::Node* mainBody = nullptr;
    engine::Node* handlebar = nullptr;
    engine::Node* axleFront = nullptr;
    engine::Node* axleBack = nullptr;
    engine::Node* wheelFront = nullptr;
    engine::Node* wheelBack = nullptr;
};

// Adds the bike's meshes: "Body" and "TailLamp" under MainBody, "Bars" and "Headlamp" under
// the handlebar, "Swingarm" on the rear axle, "Tyre" on each wheel (it spins with it), and a
// "RearShock" kept aimed at the swingarm (not on a cruiser). The front wheel moves onto a
// "SteerFront" node under AxleFront, with the "Fork" sliders and fender, and turns with the
// steering (it follows the suspension too). None of this adds a collider.
//
// When the world's GameData says the race is seen and heard (not headless), the bike also
// gets its effects (docs/bike-effects.md): a BikeEffectsRig that dresses it when it wakes,
// and on a cruiser the police lamps ("PoliceBar", "PoliceRed", "PoliceBlue", a "Siren") with
// their PoliceLights. Headless bikes get none of it, nor any mesh: only the "SteerFront" node
// and its FrontWheelSteer; neither the effects nor the meshes change the ride.
void addBikeVisuals(engine::World& world, const BikeNodes& nodes, const BikeEntry& entry, const BikeGeometry& g);

}  // namespace content
