#pragma once

#include "content/loaders/level_table.h"
#include "content/track/track_builder.h"

namespace engine {
class Node;
class SceneBuild;
class World;
}  // namespace engine
class AI_Movement;
class Menu_Manager;

namespace content {

struct GameData;

// One computer rider: the level's bike on its racing path, switched off until the race
// switches it on (so its driver sets up with the level's indices). riderSkin: the gear it
// wears (skin 0 is the player's default, so opponents wear the others).
AI_Movement* buildOpponent(engine::World& world, const GameData& data, const OpponentDef& def, const TrackBuild& track,
                           engine::Node* parent, int riderSkin);

// Builds level `level`'s track as its race kind wants it (checkpoint triggers only in a
// checkpoint race). The level must be in the table. A track that cannot be built is logged
// and comes back invalid.
TrackBuild buildLevelTrack(engine::World& world, const GameData& data, int level);

// Builds the race scene "Main_Game" into the scene being built: the level table (one entry
// per level of data/levels.json, so indices line up with the level keys and the level list;
// only the raced level's track, obstacle set and opponents are built, the other entries hold
// their values with no nodes), one race bike per garage bike, the race camera with the camera
// sweep, the screens, and the node "GameManager" with Menu_Manager and Rank_Manager.
//
// The level raced is Player_DB's choice. When the scene is started on its own there is no
// Player_DB yet: it is made here with the command line's choices (GameData::launch), together
// with Info_Prompter, so the race runs as if it came from the menu. A level outside the table
// (the next race after the last level) wraps to level 0.
// The work is split into build steps (track; opponents; screens and bikes; camera and
// controller), so a background load spreads it over several frames. A level whose track
// cannot be built is logged and leaves the scene without a race.
void buildRaceScene(engine::SceneBuild& build, const GameData& data);

}  // namespace content
