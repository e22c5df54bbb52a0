#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"

// The race scene's own values from data/race.json (format: docs/automation.md and the file
// itself): names for the results table, the countdown's look, the fall reset height, the
// progress bar, the camera sweep over the bike and the autopilot's riding record.
namespace content {

// One point of the camera sweep, in the bike's frame with its origin on the ground under
// the bike (metres, +z ahead, +y up).
struct CamPointDef {
    glm::vec3 position{0.0f};
    glm::vec3 lookAt{0.0f};
};

// The AI_Movement and AI_Bike_Settings values the autopilot rides with. Its difficulty row
// keeps all three multipliers at 1, so the bike's own tuning decides how fast it is.
struct AutopilotDef {
    float waitTime = 3.0f;            // seconds of crawling before it is put back
    float nodeFollowDistance = 4.0f;  // metres
    float fallDistance = 8.0f;        // metres
    float maxLeavableDist = 20.0f;    // metres
    bool useSpeedUp = true;
    bool useSpeedDown = true;
    float Steer_Less_2 = 1.0f;
    float Steer_Less_4 = 1.0f;
    float Steer_Less_6 = 1.0f;
    float Steer_Less_8 = 1.0f;
    float Steer_Less_10 = 1.0f;
    float Steer_More_10 = 1.0f;
};

struct RaceSettings {
    std::vector<std::string> botNames;   // at least three, all different
    float countDownIncSpeed = 0.02f;     // scale added to the countdown text per frame
    float colorFadeSpeed = 0.015f;       // opacity taken from it per frame
    int customBikeChoice = 0;            // bike of a race started without the menu
    float fallHieght = 10.0f;            // metres below the last node passed that reset the bike
    float progressStartY = -190.0f;      // canvas units: a progress marker at the start
    float progressEndY = 190.0f;         // and at the finish
    std::vector<CamPointDef> camPoints;  // at least three
    AutopilotDef autopilot;
};

// Reads and checks data/race.json below dataDir. bikeCount bounds customBikeChoice. Errors
// are one line naming the file and the field:
//   data/race.json: race settings: field "botNames": holds 2 names; the results table needs 3
LoadResult<RaceSettings> loadRaceSettings(const std::string& dataDir, int bikeCount);
LoadResult<RaceSettings> parseRaceSettings(const nlohmann::ordered_json& json, const std::string& file, int bikeCount);

}  // namespace content
