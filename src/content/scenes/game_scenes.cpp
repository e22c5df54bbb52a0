/*
 * Loads the data files into one GameData and builds the game's scenes from it. loadGameData runs
 * the loaders in an order where later ones can be checked against earlier results, and gives up at
 * the first failure. registerGameScenes ties the scene names to their builders; those for the race
 * and the replay look GameData up in the world's services, so it has to be listed there before
 * they run. buildRace sets up a level with computer riders alone.
 */
#include "content/scenes/game_scenes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "adverts/advert_bridge_builder.h"
#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "content/visuals/bike_builder.h"
#include "content/scenes/garage_parts.h"
#include "content/scenes/menu_scene.h"
#include "content/scenes/race_camera.h"
#include "content/scenes/race_grid.h"
#include "content/scenes/race_scene.h"
#include "content/scenes/scene_physics.h"
#include "content/scenes/replay_scene.h"
#include "content/screens/menu_screens.h"
#include "content/screens/race_screen.h"
#include "content/track/track_builder.h"
#include "content/track/track_visuals.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/rotation.h"
#include "engine/world.h"
#include "race/opponent_race.h"

namespace content {

LoadResult<ScreenLayouts> loadScreenLayouts(const std::string& dataDir) {
    ScreenLayouts layouts;
    // Each row ties a layout's name to the widgets it is checked against and the member it fills.
    // `into` is a pointer so that the copied tuple still writes to `layouts`; a new screen needs a
    // row here.
    for (auto [screen, widgets, into] :
         {std::tuple{"race", raceScreenWidgets(), &layouts.race}, std::tuple{"menu", menuScreenWidgets(), &layouts.menu},
          std::tuple{"garage", garageScreenWidgets(), &layouts.garage},
          std::tuple{"levels", levelScreenWidgets(), &layouts.levels}}) {
        auto layout = loadScreenLayout(dataDir, screen, widgets);
        if (!layout.isValid()) return LoadResult<ScreenLayouts>::fail(layout.error);
        *into = std::move(*layout);
    }
    return LoadResult<ScreenLayouts>::ok(std::move(layouts));
}

// On failure the partly filled `data` is dropped and only the loader's error goes back, so a
// caller never gets half a set.
LoadResult<GameData> loadGameData(const std::string& dataDir, const TrackLoadPlan& tracks) {
    GameData data;
    data.dataDir = dataDir;
    BikeCatalogResult bikes = loadBikeCatalog(dataDir + "/bikes.json");
    if (!bikes.isValid()) return LoadResult<GameData>::fail(bikes.error);
    data.bikes = std::move(*bikes.catalog);
    // Counted from `data`, since the catalogue has just been moved out of `bikes`. The race and
    // settings loaders both receive it.
    const int bikeCount = static_cast<int>(data.bikes.bikes.size());
    auto race = loadRaceContent(dataDir, bikeCount, tracks);
    if (!race.isValid()) return LoadResult<GameData>::fail(race.error);
    data.race = std::move(*race);
    auto settings = loadRaceSettings(dataDir, bikeCount);
    if (!settings.isValid()) return LoadResult<GameData>::fail(settings.error);
    data.settings = std::move(*settings);
    std::vector<std::string> names;
    // The names keep the catalogue's order.
    for (const BikeEntry& b : data.bikes.bikes) names.push_back(b.name);
    auto upgrades = loadUpgradeTables(dataDir, names);
    if (!upgrades.isValid()) return LoadResult<GameData>::fail(upgrades.error);
    data.upgrades = std::move(*upgrades);
    // Needs the bikes and the upgrade tables, so both must already be in `data`.
    auto garage = loadGarageData(dataDir, data.bikes, data.upgrades);
    if (!garage.isValid()) return LoadResult<GameData>::fail(garage.error);
    data.garage = std::move(*garage);
    auto promotion = loadPromotionSettings(dataDir);
    if (!promotion.isValid()) return LoadResult<GameData>::fail(promotion.error);
    data.promotion = std::move(*promotion);
    auto menu = loadMenuSettings(dataDir);
    if (!menu.isValid()) return LoadResult<GameData>::fail(menu.error);
    data.menu = std::move(*menu);
    auto texts = loadTextCatalog(dataDir);
    if (!texts.isValid()) return LoadResult<GameData>::fail(texts.error);
    data.texts = std::move(*texts);
    auto layouts = loadScreenLayouts(dataDir);
    if (!layouts.isValid()) return LoadResult<GameData>::fail(layouts.error);
    data.layouts = std::move(*layouts);
    // The tips are ids into the texts, so this check has to wait until garage and texts are both
    // loaded. The error names the index of the first unknown id, such as loadingTips[2].
    for (std::size_t i = 0; i < data.garage.loadingTips.size(); ++i) {
        const std::string& id = data.garage.loadingTips[i];
        if (!data.texts.has(id))
            return LoadResult<GameData>::fail(dataDir + "/garage.json: field \"loadingTips[" + std::to_string(i) +
                                              "]\": \"" + id + "\" is not a text of " + dataDir + "/text/" +
                                              kDefaultLanguage + ".json");
    }
    return LoadResult<GameData>::ok(std::move(data));
}

}  // namespace content

namespace content {

OpponentRace* buildRace(engine::World& world, const GameData& data, int level, int riders) {
    // Valid levels run from 0 to the table's size less one; with 5 levels, 5 is already refused.
    if (level < 0 || static_cast<std::size_t>(level) >= data.race.levels.levels.size()) {
        engine::log::error("Main_Game: level ", level, " is not in the level table (", data.race.levels.levels.size(),
                           " levels)");
        return nullptr;
    }
    const LevelDef& def = data.race.levels.levels[static_cast<std::size_t>(level)];
    const TrackBuild track = buildLevelTrack(world, data, level);
    // Leaves before the Race node is made, so a failed track never comes with a race that has no
    // road.
    if (!track.isValid()) return nullptr;

    auto* race = world.createNode("Race")->addComponent<OpponentRace>();
    race->level = level;
    race->startPoint = def.startPoint;
    race->endPoint = def.endPoint;
    engine::Node* opponents = world.createNode("Opponents");
    // One list shared by the whole grid. Riders hold a pointer to it, so those placed early also
    // see the bikes added after them.
    auto traffic = std::make_shared<RaceTraffic>();
    for (const GridPlace& place : raceGrid(def, riders)) {
        const OpponentDef& o = def.opponents[static_cast<std::size_t>(place.preset)];
        // A bad entry costs only its own rider, so race->opponents can end up shorter than the
        // grid. Paths are numbered 0 to 2.
        if (o.bike < 0 || static_cast<std::size_t>(o.bike) >= data.bikes.bikes.size() || o.path < 0 || o.path > 2) {
            engine::log::error("Main_Game: level ", level, ": opponent ", place.preset, " names bike ", o.bike,
                               " and path ", o.path, ", which do not exist; it is left out");
            continue;
        }
        AI_Movement* ai = buildOpponent(world, data, o, track, opponents, place.riderSkin);
        ai->gridBack = place.back;
        // Only riders marked keepsClear are given the list, but every bike placed is entered in it
        // below, so they also see those that do not keep clear.
        if (place.keepsClear) ai->traffic = traffic;
        traffic->bikes.emplace_back(ai->getComponent<BikeControl>());
        race->opponents.emplace_back(ai);
    }
    return race;
}

}  // namespace content

namespace {

void buildMainGame(engine::SceneBuild& build) {
    engine::World& world = build.world();
    world.createNode("Physics")->addComponent<content::ScenePhysics>(world);
    const content::GameData* data = world.services().get<content::GameData>();
    // Null when nothing was listed under this type. The scene then gets a tagged main camera
    // besides its physics node, and no race.
    if (!data) {
        engine::log::error("Main_Game: no game data was loaded; the race scene stays empty");
        world.createNode("Main Camera")->setTag("MainCamera");
        return;
    }
    content::buildRaceScene(build, *data);
}

void buildReplay(engine::SceneBuild& build) {
    engine::World& world = build.world();
    world.createNode("Physics")->addComponent<content::ScenePhysics>(world);
    if (const content::GameData* data = world.services().get<content::GameData>())
        content::buildReplayScene(build, *data);
    else
        engine::log::error("Replay: no game data was loaded; the scene stays empty");
}

}  // namespace

// The order matters: registerGameScenes picks the names by position, so a reordering here would
// attach them to the wrong builders.
std::vector<std::string> gameSceneNames() { return {"Main_Menu", "Main_Game", "Replay"}; }

void registerGameScenes(engine::World& world) {
    // names[0] to names[2] must match the builders below one by one, and the order of the calls is
    // the build order. A further scene needs both a name in the list and a call here.
    const auto names = gameSceneNames();
    world.scenes().registerScene(names[0], content::buildMenuScene);
    world.scenes().registerScene(names[1], buildMainGame);
    world.scenes().registerScene(names[2], buildReplay);
}
