/*
 * Turns data/levels.json into a LevelTable, checked against the tracks and bikes described by
 * LevelLimits. Each level is read in a fixed order: the track and the stretch to ride, the three
 * opponents with their presets merged in, the rewards, the times, and last the checkpoints, which
 * depend on the stretch. Whether a level is a sprint or a checkpoint race follows from its index,
 * so moving an entry changes the rules it is checked by. The first fault ends the parse and no
 * partial table is returned. The parser and checkLevelIndices share one index check, so they judge
 * a stretch alike.
 */
#include "content/loaders/level_table.h"

#include <algorithm>
#include <filesystem>

#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;

namespace {

// Same order as the pointers in steerField: one index pairs a JSON name with its member, so both
// lists must change together.
constexpr const char* kSteerFields[] = {"Steer_Less_2", "Steer_Less_4",  "Steer_Less_6",
                                        "Steer_Less_8", "Steer_Less_10", "Steer_More_10"};

float* steerField(OpponentDef& o, int i) {
    float* fields[] = {&o.Steer_Less_2, &o.Steer_Less_4,  &o.Steer_Less_6,
                       &o.Steer_Less_8, &o.Steer_Less_10, &o.Steer_More_10};
    return fields[i];
}

// All fields are read before their ranges are tested. This is harmless when a read fails: the
// range checks stay silent once an error is set, so the untouched default is not blamed.
void readDifficultyRow(FieldReader& r, difficultyVariables& row) {
    r.get("name", row.name, true);
    r.get("waitTime", row.waitTime, true);
    r.get("nodeFollowDistance", row.nodeFollowDistance, true);
    r.get("maxSpeedMultiplier", row.maxSpeedMultiplier, true);
    r.get("enginePowerMultiplier", row.enginePowerMultiplier, true);
    r.get("tyresStiffnessMultiplier", row.tyresStiffnessMultiplier, true);
    // A rider allowed less crawl time is put back before it can pull away from a standstill.
    r.within("waitTime", row.waitTime, 1.0f, 60.0f);
    r.within("nodeFollowDistance", row.nodeFollowDistance, 0.5f, 20.0f);
    r.within("maxSpeedMultiplier", row.maxSpeedMultiplier, 0.5f, 2.0f);
    r.within("enginePowerMultiplier", row.enginePowerMultiplier, 0.5f, 2.0f);
    r.within("tyresStiffnessMultiplier", row.tyresStiffnessMultiplier, 0.5f, 2.0f);
}

void readOpponent(FieldReader& r, OpponentDef& o, const LevelLimits& limits) {
    // The merged object still carries the preset name; asking for it marks it as known, so that
    // rejectUnknown lets it pass.
    r.raw("preset");  // already merged in
    r.get("path", o.path, true);
    r.check(o.path >= 0 && o.path <= 2, "path", "is not one of the track's racing paths (0 .. 2)");
    r.get("bike", o.bike, true);
    // A negative bikeCount means the number of bikes is not known, and the bike index is then not
    // checked.
    if (limits.bikeCount >= 0) {
        r.check(o.bike >= 0 && o.bike < limits.bikeCount, "bike",
                "is not a bike of data/bikes.json (0 .. " + std::to_string(limits.bikeCount - 1) + ")");
    }
    r.get("fallDistance", o.fallDistance, true);
    // Below the height of a jump the rider would be put back in mid-air.
    r.within("fallDistance", o.fallDistance, 4.0f, 100.0f);
    r.get("maxLeavableDist", o.maxLeavableDist, true);
    r.within("maxLeavableDist", o.maxLeavableDist, 1.0f, 50.0f);
    r.get("useSpeedUp", o.useSpeedUp);
    r.get("useSpeedDown", o.useSpeedDown);
    r.get("enablePositionLogging", o.enablePositionLogging);
    // Rows are appended, so o must arrive with an empty table.
    r.array(
        "difficultyLevels",
        [&](FieldReader& row, std::size_t) {
            difficultyVariables d;
            readDifficultyRow(row, d);
            o.difficultyLevels.push_back(d);
        },
        true);
    r.check(!o.difficultyLevels.empty(), "difficultyLevels", "must hold at least one row");
    r.get("Skill", o.Skill, true);
    // Skill counts rows from 1: with 3 rows, 1 to 3 pass and 0 or 4 fail. The rows must be read
    // first, because their number is the upper limit.
    r.check(o.Skill >= 1 && o.Skill <= static_cast<int>(o.difficultyLevels.size()), "Skill",
            "is outside the difficulty table (" + std::to_string(o.difficultyLevels.size()) + " rows)");
    for (int i = 0; i < 6; ++i) {
        float& f = *steerField(o, i);
        r.get(kSteerFields[i], f, true);
        r.within(kSteerFields[i], f, 0.0f, 1.5f);
    }
}

// The preset an opponent names, with the opponent's own fields on top.
Json mergePreset(const Json& opponent, const Json* presets, FieldErrors& errors, const std::string& at) {
    if (!opponent.is_object() || !opponent.contains("preset")) return opponent;
    const Json& name = opponent["preset"];
    if (!name.is_string() || !presets || !presets->contains(name.get<std::string>())) {
        errors.fail(at + ".preset", datafile::quote(name) + " is not one of the riderPresets");
        return opponent;
    }
    Json merged = (*presets)[name.get<std::string>()];
    if (!merged.is_object()) {
        errors.fail(at + ".preset", datafile::quote(name) + " names a preset that is not an object");
        return opponent;
    }
    // The opponent's fields win, and only at the top level: its own difficultyLevels replaces the
    // preset's whole list, not single rows. Its preset field also overwrites one inside the
    // preset, so presets do not chain.
    for (auto it = opponent.begin(); it != opponent.end(); ++it) merged[it.key()] = it.value();
    return merged;
}

// Keeps the offsets of up to 2 nodes added later far from the limits of int, also for a track
// whose node count is not given.
constexpr int kMaxNodeIndex = 1000000;

std::string trackList(const LevelLimits& limits) {
    std::string out;
    for (const auto& [id, count] : limits.trackNodeCounts) out += (out.empty() ? "" : ", ") + id;
    return out;
}

// Tests the nodes the race will read, which reach past both ends of the ridden stretch. For a
// forward race on 100 nodes, startPoint 1 and endPoint 98 read nodes 0 to 99 and pass; endPoint 99
// reads node 100 and is refused.
void checkIndices(FieldReader& r, const LevelDef& level, int nodes) {
    if (r.failed()) return;
    r.check(level.startPoint != level.endPoint, "endPoint", "equals startPoint; a race needs a stretch to ride");
    if (r.failed()) return;
    const auto [low, high] = indicesReadBy(level);
    const std::string range = "the track \"" + level.track + "\" has " + std::to_string(nodes) + " nodes (0 .. " +
                              std::to_string(nodes - 1) + ")";
    // Blame the field whose value pulls the read index outside the path: the low end is read
    // around the finish of a reverse race and the start of a forward one.
    if (low < 0) {
        r.check(false, level.reverse() ? "endPoint" : "startPoint",
                "makes the race read path node " + std::to_string(low) + "; " + range);
    } else if (high >= nodes) {
        r.check(false, level.reverse() ? "startPoint" : "endPoint",
                "makes the race read path node " + std::to_string(high) + "; " + range);
    }
}

// listed tells whether the numbers come from the level itself. Only then does a position like
// checkpoints[2] exist in the level's entry; otherwise the message names the track as the source.
void checkCheckpoints(FieldReader& r, const LevelDef& level, bool listed) {
    const int lo = std::min(level.startPoint, level.endPoint);
    const int hi = std::max(level.startPoint, level.endPoint);
    for (std::size_t i = 0; i < level.checkpoints.size() && !r.failed(); ++i) {
        const int cp = level.checkpoints[i];
        const std::string field =
            listed ? r.field("checkpoints") + "[" + std::to_string(i) + "]" : r.field("checkpoints");
        const std::string source = listed ? "" : " (from the track's checkpoints)";
        // The ends are excluded: between 10 and 50, checkpoints 11 to 49 pass. Sorting the two
        // ends into lo and hi makes this hold in both directions.
        if (cp <= lo || cp >= hi) {
            r.errors().fail(field, std::to_string(cp) + " lies outside the ridden stretch (" + std::to_string(lo + 1) +
                                       " .. " + std::to_string(hi - 1) + ")" + source);
        } else if (std::count(level.checkpoints.begin(), level.checkpoints.end(), cp) > 1) {
            r.errors().fail(field, std::to_string(cp) + " is listed twice" + source);
        }
    }
}

void readLevel(FieldReader& r, int index, LevelDef& level, const Json* presets, const LevelLimits& limits) {
    const bool checkpointRace = LevelTable::isCheckpointLevel(index);
    r.get("name", level.name);
    r.get("track", level.track, true);
    const auto track = limits.trackNodeCounts.find(level.track);
    if (!r.failed() && track == limits.trackNodeCounts.end()) {
        r.check(false, "track", "is not a track in data/tracks (" + trackList(limits) + ")");
    }
    // An absent field leaves the default's own name here, so both cases go through the same parser
    // below.
    std::string time = timeOfDayName(level.timeOfDay);
    r.get("timeOfDay", time);
    if (const auto parsed = timeOfDayFromName(time)) {
        level.timeOfDay = *parsed;
    } else {
        r.check(false, "timeOfDay", "is not \"day\", \"dusk\" or \"night\"");
    }
    r.get("startPoint", level.startPoint, true);
    r.get("endPoint", level.endPoint, true);
    // Node indices; checked before the race's stretch is worked out from them, where a value
    // near the 32-bit limits would overflow.
    r.check(level.startPoint >= 0 && level.startPoint <= kMaxNodeIndex, "startPoint",
            "is outside 0 .. " + std::to_string(kMaxNodeIndex));
    r.check(level.endPoint >= 0 && level.endPoint <= kMaxNodeIndex, "endPoint",
            "is outside 0 .. " + std::to_string(kMaxNodeIndex));
    // failed() is tested first because track is the end iterator when the name was not found. A
    // track entry may also come without a node count; the path indices are then not tested here,
    // and checkLevelIndices can do it once the count is known.
    if (!r.failed() && track->second) checkIndices(r, level, *track->second);

    if (const Json* list = r.raw("opponents"); !r.failed()) {
        if (!list) {
            r.check(false, "opponents", "is missing");
        } else if (!list->is_array()) {
            r.check(false, "opponents", "is not a list of riders");
        } else if (list->size() != 3) {
            r.errors().fail(r.field("opponents"), "holds " + std::to_string(list->size()) + " riders; a level has 3");
        }
        for (std::size_t i = 0; list && !r.failed() && i < 3; ++i) {
            const std::string at = "opponents[" + std::to_string(i) + "]";
            // Kept in a variable, because the reader below only points at it and its messages
            // quote from it.
            const Json merged = mergePreset((*list)[i], presets, r.errors(), at);
            if (r.failed()) break;
            if (!merged.is_object()) {
                r.errors().fail(at, datafile::quote(merged) + " is not an object");
                break;
            }
            FieldReader o(r.errors(), merged, at);
            readOpponent(o, level.opponents[i], limits);
            o.rejectUnknown();
            // Each rider is compared with those before it. As paths are limited to 0 .. 2, three
            // riders that pass take one path each.
            for (std::size_t j = 0; j < i && !r.failed(); ++j) {
                // Riders start on their path's start node: two on one path start inside each other.
                if (level.opponents[j].path == level.opponents[i].path) {
                    o.check(false, "path", "is already ridden by opponents[" + std::to_string(j) + "]");
                }
            }
        }
    }
    r.get("reward1", level.reward1, true);
    r.get("reward2", level.reward2, true);
    r.get("reward3", level.reward3, true);
    for (const auto& [key, value] : {std::pair{"reward1", level.reward1}, std::pair{"reward2", level.reward2},
                                     std::pair{"reward3", level.reward3}}) {
        r.check(value >= 0, key, "must not be negative");
    }
    // Required in a checkpoint race. In a sprint they are still read, so they count as known
    // fields, but their values are not range-checked.
    r.get("startTime", level.startTime, checkpointRace);
    r.get("timePerCP", level.timePerCP, checkpointRace);
    r.get("stars3Time", level.stars3Time, checkpointRace);
    r.get("stars2Time", level.stars2Time, checkpointRace);
    if (checkpointRace) {
        r.within("startTime", level.startTime, 5.0f, 600.0f);
        r.within("timePerCP", level.timePerCP, 0.0f, 120.0f);
        r.atLeast("stars2Time", level.stars2Time, 0.0f);
        r.check(level.stars3Time >= level.stars2Time, "stars3Time", "must be at least stars2Time");
    }
    // Remembers whether the level gives its own list, which an empty vector after the read cannot
    // tell. In a checkpoint race an absent list falls back to the track's, while a list given as
    // [] is an error further down.
    const bool listed = r.has("checkpoints");
    r.get("checkpoints", level.checkpoints);
    if (r.failed()) return;
    if (!checkpointRace) {
        // A checkpoint passed in a sprint adds to the elapsed time.
        r.check(level.checkpoints.empty(), "checkpoints",
                "must be empty: level " + std::to_string(index) + " is a sprint (even index)");
        return;
    }
    if (!listed) {
        const int lo = std::min(level.startPoint, level.endPoint);
        const int hi = std::max(level.startPoint, level.endPoint);
        // Track checkpoints outside the ridden stretch are left out here, not reported, since a
        // level may ride just part of its track.
        if (auto it = limits.trackCheckpoints.find(level.track); it != limits.trackCheckpoints.end()) {
            for (int cp : it->second)
                if (cp > lo && cp < hi) level.checkpoints.push_back(cp);
        }
        // Turns the track's order round for the ride back. A reverse race from 50 to 10 on a track
        // with checkpoints 5, 20, 40 keeps 20, 40 and ends with 40, 20.
        if (level.reverse()) std::reverse(level.checkpoints.begin(), level.checkpoints.end());
    }
    checkCheckpoints(r, level, listed);
    if (!r.failed() && level.checkpoints.empty()) {
        r.errors().fail(r.field("checkpoints"), std::string(listed ? "is empty"
                                                                   : "is missing and the track has none on "
                                                                     "this stretch") +
                                                    "; a checkpoint level needs at least one");
    }
}

}  // namespace

// Lowest and highest path node the race reads. Forward from 10 to 50 gives 9 and 51; forward from
// 10 to 11 gives 9 and 12, where both arguments of max are 12. Reverse from 50 to 10 gives min(8,
// 48) = 8 and 51. The indices must be small enough for these sums not to overflow.
std::array<int, 2> indicesReadBy(const LevelDef& level) {
    if (level.reverse()) {
        return {std::min(level.endPoint - 2, level.startPoint - 2), level.startPoint + 1};
    }
    return {level.startPoint - 1, std::max(level.endPoint + 1, level.startPoint + 2)};
}

std::string checkLevelIndices(const LevelDef& level, int levelIndex, int nodeCount, const std::string& file) {
    FieldErrors errors(file, "level " + std::to_string(levelIndex));
    // The messages quote the fields' values, as read from the file (both are required there).
    const Json fields = {{"startPoint", level.startPoint}, {"endPoint", level.endPoint}};
    FieldReader r(errors, fields, "");
    checkIndices(r, level, nodeCount);
    return errors.message();
}

LoadResult<LevelTable> parseLevelTable(const Json& json, const std::string& file, const LevelLimits& limits) {
    FieldErrors errors(file, "level table");
    if (!json.is_object()) {
        errors.failRecord("the file does not hold a JSON object");
        return LoadResult<LevelTable>::fail(errors.message());
    }
    FieldReader top(errors, json, "");
    const Json* presets = top.raw("riderPresets");
    if (presets && !presets->is_object()) top.check(false, "riderPresets", "is not an object of named riders");
    const Json* levels = top.raw("levels");
    if (!levels || !levels->is_array()) top.check(false, "levels", levels ? "is not a list" : "is missing");
    top.rejectUnknown();
    if (errors.failed()) return LoadResult<LevelTable>::fail(errors.message());
    // levels cannot be null here, because a missing or wrong field has already returned. Index 0
    // is a sprint and index 1 a checkpoint race, so two entries cover both kinds.
    if (levels->size() < 2) {
        errors.fail("levels", "holds " + std::to_string(levels->size()) +
                                  " levels; the game needs a sprint and a checkpoint level at least");
        return LoadResult<LevelTable>::fail(errors.message());
    }

    LevelTable table;
    for (std::size_t i = 0; i < levels->size(); ++i) {
        errors.setRecord("level " + std::to_string(i));
        const Json& entry = (*levels)[i];
        if (!entry.is_object()) {
            errors.failRecord("is not an object");
            break;
        }
        LevelDef level;
        FieldReader r(errors, entry, "");
        readLevel(r, static_cast<int>(i), level, presets, limits);
        r.rejectUnknown();
        // Leaves before the push, so no half-read level enters the table.
        if (errors.failed()) break;
        table.levels.push_back(std::move(level));
    }
    if (errors.failed()) return LoadResult<LevelTable>::fail(errors.message());
    return LoadResult<LevelTable>::ok(std::move(table));
}

LoadResult<LevelTable> loadLevelTable(const std::string& dataDir, const LevelLimits& limits) {
    const std::string path = (std::filesystem::path(dataDir) / "levels.json").string();
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<LevelTable>::fail(file.error);
    return parseLevelTable(*file.json, path, limits);
}

}  // namespace content
