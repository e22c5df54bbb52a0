#include "content/track/race_content.h"

#include <algorithm>

#include "ai/ai_path.h"
#include "content/track/track_data.h"
#include "engine/node.h"

namespace content {

const TrackLayout* RaceContent::track(const std::string& id) const {
    for (const TrackLayout& t : tracks)
        if (t.data().id == id) return &t;
    return nullptr;
}

const TrackLayout* RaceContent::trackOfLevel(int levelIndex) const {
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levels.levels.size()) return nullptr;
    return track(levels.levels[static_cast<std::size_t>(levelIndex)].track);
}

std::string checkLevelPaths(const LevelDef& level, int levelIndex, const TrackBuild& build, const std::string& file) {
    const std::string where = file + ": level " + std::to_string(levelIndex) + ": ";
    const auto [low, high] = indicesReadBy(level);
    const AI_Path* paths[] = {build.referencePath, build.racingPaths[0], build.racingPaths[1], build.racingPaths[2]};
    for (const AI_Path* path : paths) {
        if (!path) return where + "the track was built without all four paths";
        const std::string name = "path \"" + path->node().name() + "\": ";
        for (int i = std::max(low, 0); i <= high; ++i) {
            const engine::Node* node = path->nodeAt(i);
            if (!node)
                return where + name + "lacks node " + std::to_string(i) + " (it has " +
                       std::to_string(path->nodeCount()) + ")";
            if (node->name() != "Node_" + std::to_string(i))
                return where + name + "node " + std::to_string(i) + " is named \"" + node->name() + "\"";
        }
        if (low < 0) return where + name + "lacks node " + std::to_string(low);
    }
    return {};
}

LoadResult<RaceContent> loadRaceContent(const std::string& dataDir, int bikeCount) {
    auto tracks = loadTracks(dataDir);
    if (!tracks.isValid()) return LoadResult<RaceContent>::fail(tracks.error);
    RaceContent content;
    LevelLimits limits;
    limits.bikeCount = bikeCount;
    for (const TrackData& data : *tracks) {
        auto layout = layoutTrack(data);
        if (!layout.isValid()) return LoadResult<RaceContent>::fail(layout.error);
        limits.trackNodeCounts[data.id] = layout->nodeCount();
        limits.trackCheckpoints[data.id] = data.checkpoints;
        content.tracks.push_back(std::move(*layout));
    }
    auto levels = loadLevelTable(dataDir, limits);
    if (!levels.isValid()) return LoadResult<RaceContent>::fail(levels.error);
    content.levels = std::move(*levels);
    return LoadResult<RaceContent>::ok(std::move(content));
}

}  // namespace content
