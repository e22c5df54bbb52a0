#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {

// The screens as the player would read them, for --dump-ui: the active scene's name and every
// widget node (text, picture or button) of the live scenes, shown or not, in hierarchy order:
//   {"scene":"Main_Menu","widgets":[{"path":"Canvas/MainMenu/Coins","shown":true,"text":"200"},...]}
// "shown" is whether the node is active in the hierarchy; "text" only on text widgets.
nlohmann::ordered_json uiDump(engine::World& world);

// Writes uiDump as one line to `path`; empty when written, else what went wrong.
std::string writeUiDump(engine::World& world, const std::string& path);

}  // namespace app
