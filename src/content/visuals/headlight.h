#pragma once

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// Switches a bike's headlight on for a race after sunset: a spot light under each of the
// bike's "Headlamp" meshes, aimed down the road ahead, turning with the bars it sits on.
// Returns the number of lamps lit (0 for a bike without a headlamp).
int switchOnHeadlight(engine::World& world, engine::Node& bikeRoot);

}  // namespace content
