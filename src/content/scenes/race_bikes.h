#pragma once

#include <vector>

#include "bike/bike_catalog.h"
#include "content/loaders/race_settings.h"
#include "content/track/track_builder.h"
#include "content/loaders/upgrade_tables.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
class Node;
class World;
}  // namespace engine
class AI_Movement;
class BikeControl;
class Player_Bonuses;
class playerPosition;

namespace content {

struct RaceScreen;

// One of the player's race bikes: a garage bike ready to race, switched on by the race
// controller when it is the chosen one. Pointers belong to the scene.
struct RaceBike {
    engine::Node* root = nullptr;  // tagged "Player" (it knocks obstacles over)
    BikeControl* control = nullptr;
    playerPosition* position = nullptr;
    Player_Bonuses* bonuses = nullptr;
    AI_Movement* autopilot = nullptr;  // only with the autopilot
};

// Builds one race bike per garage bike under "PlayerBikes", in garage order, on the level's
// start: BikeControl on the touch pedals and steering buttons of `screen`, playerPosition on
// the track's reference path, Player_Bonuses on the bonus displays, Player_Skill with the
// bike's upgrade keys and factor tables, a "Cam_Points" child with the sweep points of
// `settings`, and the rider's body mesh "polySurface14" (on the torso), which takes the
// chosen skin's material. With `autopilot` every bike also gets the autopilot driver on the
// reference path (AI_Movement, AI_Bike_Settings with multipliers of 1, and the
// AutopilotHandover that starts it when the bike is given control).
// `upgrades` holds one entry per garage bike, in garage order.
std::vector<RaceBike> buildRaceBikes(engine::World& world, const BikeCatalog& bikes, const UpgradeTables& upgrades,
                                     const TrackBuild& track, const RaceSettings& settings, const RaceScreen& screen,
                                     bool autopilot);

// The materials of the five rider skins, for the body mesh, in skin order.
std::vector<engine::Material> riderSkinMaterials();

}  // namespace content
