#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

// Registers the game's two scenes in build order: "Main_Menu" (index 0), "Main_Game" (1).
void registerGameScenes(engine::World& world);

// The same names, in the same order, for the command line to check against.
std::vector<std::string> gameSceneNames();
