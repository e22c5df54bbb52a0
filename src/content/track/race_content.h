#pragma once

#include <string>
#include <vector>

#include "content/loaders/level_table.h"
#include "content/loaders/load_result.h"
#include "content/track/track_builder.h"
#include "content/track/track_layout.h"

namespace content {

// Everything a race is built from: every track, laid out, and the level table checked
// against them.
struct RaceContent {
    std::vector<TrackLayout> tracks;  // sorted by id
    LevelTable levels;

    const TrackLayout* track(const std::string& id) const;
    const TrackLayout* trackOfLevel(int levelIndex) const;
};

// Checks a level against the paths actually built for it: each of the four paths holds every
// node the race and the drivers read, each named "Node_" + its index. Empty when all is well,
// else one line such as
//   data/levels.json: level 4: path "AI_Path_1": node 57 is named "Node_x"
std::string checkLevelPaths(const LevelDef& level, int levelIndex, const TrackBuild& build, const std::string& file);

// Loads data/tracks/*.json and data/levels.json below dataDir. bikeCount: the number of bikes
// in data/bikes.json (below 0: not checked).
LoadResult<RaceContent> loadRaceContent(const std::string& dataDir, int bikeCount);

}  // namespace content
