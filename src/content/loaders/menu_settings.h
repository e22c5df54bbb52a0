#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"

// The menu scene's settings, data/menu.json:
//   {
//     "moreGamesURL": "https://…",        // opened by the more-games button
//     "privacyPolicyURL": "https://…",    // the maker's privacy-policy page
//     "lerpSpeed": 10,                    // menu camera easing, per second
//     "viewpoints": [ {"position": [x, y, z], "lookAt": [x, y, z]}, … ]   // 1 or more
//   }
// Both pages must be http or https addresses: the browser opens nothing else.
namespace content {

struct MenuViewpoint {
    glm::vec3 position{0.0f};  // metres, world
    glm::vec3 lookAt{0.0f, 0.0f, 1.0f};
};

struct MenuSettings {
    std::string moreGamesURL;
    std::string privacyPolicyURL;
    float lerpSpeed = 10.0f;
    std::vector<MenuViewpoint> viewpoints;
};

LoadResult<MenuSettings> loadMenuSettings(const std::string& dataDir);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<MenuSettings> parseMenuSettings(const nlohmann::ordered_json& json, const std::string& file);

}  // namespace content
