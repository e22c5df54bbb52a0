#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/loaders/level_table.h"
#include "content/loaders/load_result.h"
#include "content/track/track_builder.h"
#include "content/track/track_layout.h"

namespace content {

// Everything a race is built from: every track file, read and checked field by field, the
// level table checked against them, and the tracks laid out. Laying a track out is the
// costly part of the load (its geometry checks walk the whole line), and a race needs one
// track of them all, so a track is laid out when it is first asked for (loadRaceContent lays
// out the ones it is told to at once). Laying out checks the track's geometry and the path
// indices of every level on it, with the loader's one-line messages. The lazy layout is not
// thread-safe: the frame thread asks for tracks.
class RaceContent {
public:
    LevelTable levels;
    std::vector<TrackData> trackFiles;  // sorted by id
    std::string levelsFile;             // data/levels.json, for the level messages

    // The track laid out; null for an unknown id or a track that does not lay out (or whose
    // levels' indices do not fit it): layOut says why.
    const TrackLayout* track(const std::string& id) const;
    const TrackLayout* trackOfLevel(int levelIndex) const;
    // Lays out a track and checks its levels; empty when all is well, else the one line.
    std::string layOut(const std::string& id) const;
    // The same for the track of each level listed, or of every level when none is; the first
    // fault's line.
    std::string layOutLevels(const std::vector<int>& levelIndices = {}) const;

private:
    struct LaidOut {
        std::optional<TrackLayout> layout;
        std::string error;
    };
    const LaidOut* laidOut(const std::string& id) const;
    mutable std::map<std::string, LaidOut> laidOut_;
};

// Checks a level against the paths actually built for it: each of the four paths holds every
// node the race and the drivers read, each named "Node_" + its index. Empty when all is well,
// else one line such as
//   data/levels.json: level 4: path "AI_Path_1": node 57 is named "Node_x"
std::string checkLevelPaths(const LevelDef& level, int levelIndex, const TrackBuild& build, const std::string& file);

// Which tracks loadRaceContent lays out at once: every one (the default, as the menu's level
// list draws them all), or only the track of `onlyLevel` (a race started on its own; a level
// outside the table lays out none, for the caller to report the choice).
struct TrackLoadPlan {
    std::optional<int> onlyLevel;
};

// Loads data/tracks/*.json and data/levels.json below dataDir. bikeCount: the number of bikes
// in data/bikes.json (below 0: not checked).
LoadResult<RaceContent> loadRaceContent(const std::string& dataDir, int bikeCount, const TrackLoadPlan& plan = {});

}  // namespace content
