#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bike/bike_catalog.h"
#include "content/loaders/garage_data.h"
#include "content/loaders/load_result.h"
#include "content/loaders/menu_settings.h"
#include "content/loaders/promotion_settings.h"
#include "content/track/race_content.h"
#include "content/loaders/race_settings.h"
#include "content/loaders/screen_layout_file.h"
#include "content/loaders/text_catalog_file.h"
#include "content/loaders/upgrade_tables.h"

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
    RaceSettings settings;
    UpgradeTables upgrades;  // one entry per bike, in garage order
    GarageData garage;       // prices, keys and viewpoints of the garage, one bike entry per bike
    PromotionSettings promotion;
    MenuSettings menu;
    // Every text the player sees, in every language (data/text/*.json); the runner lists it
    // in world.services() as the engine::TextCatalog.
    engine::TextCatalog texts;
    // Where the widgets of the screens sit and how they look (data/layouts/*.json).
    ScreenLayouts layouts;
    // The command line's choices for a race scene started on its own (without the menu): they
    // go into the Player_DB it then makes. None: level 0, customBikeChoice, skin 0.
    std::optional<int> level;
    std::optional<int> bike;
    std::optional<int> skin;
    std::optional<int> riders;  // computer riders of every race (--riders); none: the level's own
    std::string appVersion;    // the program's version, for the menu's version label
    bool autopilot = false;    // the player's race bikes carry the autopilot driver
    bool headlessRun = false;  // no window: bikes are neither seen nor heard
};

// The layouts the scenes build their screens from, each checked against its screen's widgets.
LoadResult<ScreenLayouts> loadScreenLayouts(const std::string& dataDir);

// Reads data/bikes.json, data/tracks/*.json, data/levels.json, data/race.json,
// data/upgrades.json, data/garage.json, data/promotion.json, data/menu.json, data/text/*.json
// and data/layouts/*.json below dataDir. The error is the loader's one line naming the file,
// the record and the field. `tracks`: which tracks are laid out (and checked) now; the others
// when first raced or shown (RaceContent).
LoadResult<GameData> loadGameData(const std::string& dataDir, const TrackLoadPlan& tracks = {});

// For benchmarks and tools that race the computer riders alone: builds level `level` of the
// table into the world (the scene being built, or the active one): its track, its opponents
// on their racing paths, switched off, and the OpponentRace that switches them on and starts
// them. Other numbers of riders line up as a race's --riders does (content/scenes/race_grid.h).
// Returns null (with the fault logged) when the level cannot be built.
OpponentRace* buildRace(engine::World& world, const GameData& data, int level, int riders = 3);

}  // namespace content

// Registers the game's scenes in build order: "Main_Menu" (index 0), "Main_Game" (1), "Replay" (2).
void registerGameScenes(engine::World& world);

// The same names, in the same order, for the command line to check against.
std::vector<std::string> gameSceneNames();
