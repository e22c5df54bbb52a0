#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "content/bike_visuals.h"

namespace engine {
class Node;
class World;
}  // namespace engine

// The rider: an articulated low-poly figure in riding gear, one node per body part so it
// can later be animated and go limp. Each part draws its own mesh; none collides.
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

// The figure's nodes. Index 0 of the pairs is the left side.
struct RiderFigure {
    engine::Node* root = nullptr;   // "Rider": holds the figure, under the bike's visual body
    engine::Node* biker = nullptr;  // "Biker": the hips on the seat; the bike's bikerMan
    engine::Node* spine = nullptr;
    engine::Node* head = nullptr;
    std::array<engine::Node*, 2> upperArms{}, forearms{}, thighs{}, shins{};
};

// Seats the figure on the bike: hips on the seat, the torso leaned until the hands reach
// the grips, feet on the pegs (elbows and knees bent out by a two-bone solve). Under the
// visual body, so the rider leans and pitches with the bike.
RiderFigure buildRiderFigure(engine::World& world, engine::Node* mainBody, const BikeGeometry& bike,
                             const RiderLook& look);

}  // namespace content
