#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bike/bike_catalog.h"
#include "content/load_result.h"
#include "content/race_content.h"

namespace engine {
class World;
}
class OpponentRace;

namespace content {

// What the scenes are built from, loaded and checked once at start-up. The program owns it
// and lists it in world.services(); it outlives the world.
struct GameData {
    std::string dataDir;
    BikeCatalog bikes;
    RaceContent race;
    std::optional<int> level;  // level "Main_Game" races; none: Player_DB's choice (else 0)
    bool headlessRun = false;  // a race of the computer riders alone ends when they all finish
};

// Reads data/bikes.json, data/tracks/*.json and data/levels.json below dataDir. The error is
// the loader's one line naming the file, the record and the field.
LoadResult<GameData> loadGameData(const std::string& dataDir);

// Builds level `level` of the table into the world (the scene being built, or the active
// one): its track, its opponents on their racing paths, switched off, and the OpponentRace
// that switches them on and starts them. riders above 3 adds more computer riders for load
// tests: rider k rides like opponent k % 3 and starts k / 3 nodes further along its path.
// Returns null (with the fault logged) when the level cannot be built.
OpponentRace* buildRace(engine::World& world, const GameData& data, int level, int riders = 3);

}  // namespace content

// Registers the game's two scenes in build order: "Main_Menu" (index 0), "Main_Game" (1).
void registerGameScenes(engine::World& world);

// The same names, in the same order, for the command line to check against.
std::vector<std::string> gameSceneNames();
