/*
 * Loads the track files and the level table, then turns tracks into layouts on demand, keeping
 * each result, good or bad, in one cache. The lookups and error queries all go through laidOut,
 * which fills that cache, so a track is laid out and checked against its levels at most once.
 * loadRaceContent must fill the track list, the levels and the file name before it asks for any
 * layout, because laidOut reads all three. checkLevelPaths stands apart from the cache and works
 * on paths that are already built.
 */
#include "content/track/race_content.h"

#include <algorithm>
#include <filesystem>

#include "ai/ai_path.h"
#include "content/track/track_data.h"
#include "engine/node.h"

namespace content {

// Returns null only for an unknown id, which is not cached. A failed layout does get an entry, so
// later calls repeat its error without redoing the work. Map entries stay put as others are added,
// so the pointers handed out remain valid.
const RaceContent::LaidOut* RaceContent::laidOut(const std::string& id) const {
    if (const auto it = laidOut_.find(id); it != laidOut_.end()) return &it->second;
    const auto file = std::find_if(trackFiles.begin(), trackFiles.end(), [&](const TrackData& t) { return t.id == id; });
    if (file == trackFiles.end()) return nullptr;
    LaidOut& entry = laidOut_[id];
    auto layout = layoutTrack(*file);
    if (!layout.isValid()) {
        entry.error = layout.error;
        return &entry;
    }
    // Stops at the first level that fails, so its message is not overwritten by a later one.
    for (std::size_t i = 0; i < levels.levels.size() && entry.error.empty(); ++i) {
        const LevelDef& level = levels.levels[i];
        if (level.track == id)
            entry.error = checkLevelIndices(level, static_cast<int>(i), layout->nodeCount(), levelsFile);
    }
    // Stored only once every level fits, so an entry holds either a layout or an error, never
    // both.
    if (entry.error.empty()) entry.layout = std::move(*layout);
    return &entry;
}

const TrackLayout* RaceContent::track(const std::string& id) const {
    const LaidOut* entry = laidOut(id);
    return entry && entry->layout ? &*entry->layout : nullptr;
}

const TrackLayout* RaceContent::trackOfLevel(int levelIndex) const {
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levels.levels.size()) return nullptr;
    return track(levels.levels[static_cast<std::size_t>(levelIndex)].track);
}

std::string RaceContent::layOut(const std::string& id) const {
    const LaidOut* entry = laidOut(id);
    return entry ? entry->error : "no track \"" + id + "\" in data/tracks";
}

// An empty list covers every track file, including tracks that no level uses.
std::string RaceContent::layOutLevels(const std::vector<int>& levelIndices) const {
    if (levelIndices.empty()) {
        // In file order, as a load that laid out everything at once would report the first fault.
        for (const TrackData& t : trackFiles)
            if (std::string error = layOut(t.id); !error.empty()) return error;
        return {};
    }
    for (int i : levelIndices) {
        // Indices outside the table are skipped without an error.
        if (i < 0 || static_cast<std::size_t>(i) >= levels.levels.size()) continue;
        if (std::string error = layOut(levels.levels[static_cast<std::size_t>(i)].track); !error.empty()) return error;
    }
    return {};
}

std::string checkLevelPaths(const LevelDef& level, int levelIndex, const TrackBuild& build, const std::string& file) {
    const std::string where = file + ": level " + std::to_string(levelIndex) + ": ";
    const auto [low, high] = indicesReadBy(level);
    const AI_Path* paths[] = {build.referencePath, build.racingPaths[0], build.racingPaths[1], build.racingPaths[2]};
    for (const AI_Path* path : paths) {
        if (!path) return where + "the track was built without all four paths";
        const std::string name = "path \"" + path->node().name() + "\": ";
        // A negative low cannot be looked up, so the walk starts at 0 and low is reported after
        // it: with low -2 and high 5, nodes 0 to 5 are checked first, then node -2 is reported as
        // lacking.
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

LoadResult<RaceContent> loadRaceContent(const std::string& dataDir, int bikeCount, const TrackLoadPlan& plan) {
    auto tracks = readTracks(dataDir);
    if (!tracks.isValid()) return LoadResult<RaceContent>::fail(tracks.error);
    RaceContent content;
    LevelLimits limits;
    limits.bikeCount = bikeCount;
    for (const TrackData& data : *tracks) {
        // No count exists before layout; laidOut compares the levels' indices with the real one.
        limits.trackNodeCounts[data.id] = std::nullopt;  // checked as each track is laid out
        limits.trackCheckpoints[data.id] = data.checkpoints;
    }
    content.trackFiles = std::move(*tracks);
    content.levelsFile = (std::filesystem::path(dataDir) / "levels.json").string();
    auto levels = loadLevelTable(dataDir, limits);
    if (!levels.isValid()) return LoadResult<RaceContent>::fail(levels.error);
    content.levels = std::move(*levels);
    std::string error;
    if (!plan.onlyLevel) {
        error = content.layOutLevels();
    } else if (*plan.onlyLevel >= 0 && static_cast<std::size_t>(*plan.onlyLevel) < content.levels.levels.size()) {
        error = content.layOutLevels({*plan.onlyLevel});
    }
    if (!error.empty()) return LoadResult<RaceContent>::fail(error);
    return LoadResult<RaceContent>::ok(std::move(content));
}

}  // namespace content
