#pragma once

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// What the menu camera looks at: a street corner at dusk with the team's garage front (its
// shutter half open and lit inside), neighbouring shops, pavements, street lamps and a
// low evening sun; with the scene's Environment (sky, ambient light, fog). The garage front
// faces -z across the street, centred on x = 0 at z = 10; the street runs along x.
// Returns the root "Backdrop".
engine::Node* buildMenuBackdrop(engine::World& world);

}  // namespace content
