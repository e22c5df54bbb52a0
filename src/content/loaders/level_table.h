#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/ai_bike_settings.h"
#include "content/loaders/load_result.h"
#include "content/loaders/time_of_day.h"

// The level table of data/levels.json (format: docs/tracks.md). The level index is the
// position in the table: even indices are sprint races, odd ones checkpoint races.
namespace content {

// One computer rider of a level, with the values its AI_Movement and AI_Bike_Settings get.
struct OpponentDef {
    int path = 0;                   // which of the track's three racing paths it rides
    int bike = 0;                   // index into data/bikes.json
    int Skill = 1;                  // 1-based row of difficultyLevels
    float fallDistance = 8.0f;      // metres of height from the target node that count as fallen
    float maxLeavableDist = 10.0f;  // metres: a node behind nearer than this counts as passed
    bool useSpeedUp = true;
    bool useSpeedDown = true;
    bool enablePositionLogging = false;
    std::vector<difficultyVariables> difficultyLevels;
    float Steer_Less_2 = 1.0f;
    float Steer_Less_4 = 0.0f;
    float Steer_Less_6 = 0.0f;
    float Steer_Less_8 = 0.0f;
    float Steer_Less_10 = 0.0f;
    float Steer_More_10 = 0.0f;
};

struct LevelDef {
    std::string name;    // for the author; players read the text "level.name_<index>"
    std::string track;   // track id: the stem of data/tracks/<id>.json
    TimeOfDay timeOfDay = TimeOfDay::Day;
    int startPoint = 0;  // path index of the start
    int endPoint = 0;    // path index of the finish; below startPoint: ridden in reverse
    std::array<OpponentDef, 3> opponents{};
    int reward1 = 0;               // coins: first place / three stars
    int reward2 = 0;               // second place / two stars
    int reward3 = 0;               // third place / one star
    float startTime = 0.0f;        // seconds on the clock at the start of a checkpoint race
    float timePerCP = 0.0f;        // seconds each checkpoint adds
    float stars3Time = 0.0f;       // seconds left at the finish for three stars
    float stars2Time = 0.0f;       // seconds left at the finish for two stars
    std::vector<int> checkpoints;  // path indices; checkpoint levels only

    bool reverse() const { return endPoint < startPoint; }
};

struct LevelTable {
    std::vector<LevelDef> levels;

    static bool isCheckpointLevel(int levelIndex) { return levelIndex % 2 == 1; }
};

// What the table is checked against: node count of every known track (each of its four paths
// has that many nodes) and the number of bikes. A bike count below 0 skips the bike check. A
// track known without a count (not laid out yet) leaves its levels' path indices unchecked:
// checkLevelIndices checks them once it is laid out.
struct LevelLimits {
    std::map<std::string, std::optional<int>> trackNodeCounts;
    std::map<std::string, std::vector<int>> trackCheckpoints;  // used by levels that list none
    int bikeCount = -1;
};

// Reads and checks data/levels.json below dataDir. A checkpoint level without its own
// checkpoint list gets the track's checkpoints that lie inside its stretch. Errors are one
// line naming the file, the level and the field:
//   data/levels.json: level 3: field "opponents[1].Skill": 4 is outside the difficulty table (3 rows)
LoadResult<LevelTable> loadLevelTable(const std::string& dataDir, const LevelLimits& limits);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<LevelTable> parseLevelTable(const nlohmann::ordered_json& json, const std::string& file,
                                       const LevelLimits& limits);

// The table's check of one level's path indices against its track's node count, for a track
// laid out after the table was read: empty when they fit, else the same line the table's own
// check gives.
std::string checkLevelIndices(const LevelDef& level, int levelIndex, int nodeCount, const std::string& file);

// Every path index a race of this level reads, per direction: forward from startPoint - 1 to
// endPoint + 1 and startPoint + 2; reverse from endPoint - 2 to startPoint + 1 and
// startPoint - 2. Returns the lowest and highest.
std::array<int, 2> indicesReadBy(const LevelDef& level);

}  // namespace content
