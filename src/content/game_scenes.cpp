/*
 * Registers the builders of the menu and race scenes under their names. Each builder creates some
 * nodes at once and hands the rest to build.then as a further step.
 */
#include "content/game_scenes.h"

#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/node.h"
#include "engine/world.h"

namespace {

void buildMainMenu(engine::SceneBuild& build) {
    engine::World& world = build.world();
    // The cross-scene singletons sit in the menu scene; copies made by later loads of the
    // menu destroy themselves at creation.
    world.createNode("Player_DB")->addComponent<Player_DB>();
    world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
    // Capturing the local reference is fine after this function returns, as it refers to the World
    // itself, which must outlive the step.
    build.then([&world] {
        world.createNode("Main Camera")->setTag("MainCamera");
        engine::Node* canvas = world.createNode("CustomCanvas");
        world.createNode("Panel", canvas);
    });
}

void buildMainGame(engine::SceneBuild& build) {
    engine::World& world = build.world();
    world.createNode("Main Camera")->setTag("MainCamera");
    build.then([&world] { world.createNode("Race"); });
}

}  // namespace

// The order matters: registerGameScenes pairs entry 0 with the menu builder and entry 1 with the
// race builder.
std::vector<std::string> gameSceneNames() { return {"Main_Menu", "Main_Game"}; }

void registerGameScenes(engine::World& world) {
    const auto names = gameSceneNames();
    world.scenes().registerScene(names[0], buildMainMenu);
    world.scenes().registerScene(names[1], buildMainGame);
}
