/*
 * Checks how the level table is read: presets merged into opponents, checkpoints taken from the
 * track, index limits per direction, and the message for each kind of fault. Most tests start from
 * smallTable(), a valid two-level table, and parse it against loopLimits(), which stands for the
 * tracks and bikes. The BrokenLevels suite makes one change per case and looks for the expected
 * message, while the mutation test puts wrong kinds of values everywhere. The last tests read real
 * files, holding the shipped levels to the distances and times the game expects.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "bike/bike_catalog.h"
#include "datafile/json_fields.h"
#include "content/loaders/level_table.h"
#include "content/track/race_content.h"
#include "json_mutations.h"

namespace content {
namespace {

using datafile::Json;

const std::string kDataDir = MOTOSTREET_SOURCE_DATA_DIR;

// Small made-up limits, so that the edges are easy to reach. Valid nodes are 0 to 99 on "loop" and
// 0 to 79 on "hill", and valid bikes are 0 and 1. "hill" has no checkpoints on purpose; the case
// "checkpoint level with none" depends on it.
LevelLimits loopLimits() {
    LevelLimits limits;
    limits.trackNodeCounts = {{"loop", 100}, {"hill", 80}};
    limits.trackCheckpoints = {{"loop", {10, 30, 60, 95}}};
    limits.bikeCount = 2;
    return limits;
}

// A sprint (forward) and a checkpoint level (reverse, checkpoints from the track).
Json smallTable() {
    // The same row serves twice in the preset, which makes a difficulty table of two rows. Skill
    // counts from 1, so 1 and 2 are valid here while 0 and 4 are refused.
    const Json row = {{"name", "normal"},           {"waitTime", 3},
                      {"nodeFollowDistance", 4},    {"maxSpeedMultiplier", 1},
                      {"enginePowerMultiplier", 1}, {"tyresStiffnessMultiplier", 1}};
    const Json rider = {{"fallDistance", 8},   {"maxLeavableDist", 10}, {"difficultyLevels", Json::array({row, row})},
                        {"Steer_Less_2", 1},   {"Steer_Less_4", 0.8},   {"Steer_Less_6", 0.6},
                        {"Steer_Less_8", 0.4}, {"Steer_Less_10", 0.3},  {"Steer_More_10", 0.2}};
    // The three riders use paths 0, 1 and 2 once each, because a path may not be shared. A bike
    // may be: riders 0 and 2 both have bike 0.
    auto opponents = [] {
        return Json::array({{{"preset", "rider"}, {"path", 0}, {"bike", 0}, {"Skill", 1}},
                            {{"preset", "rider"}, {"path", 1}, {"bike", 1}, {"Skill", 2}},
                            {{"preset", "rider"}, {"path", 2}, {"bike", 0}, {"Skill", 1}, {"useSpeedUp", false}}});
    };
    // A level's kind follows from its index: level 0 is a sprint and level 1 a checkpoint race.
    // That is why only the second entry has a clock and star times, and why the order of the two
    // must stay.
    return {{"riderPresets", {{"rider", rider}}},
            {"levels", Json::array({{{"track", "loop"},
                                     {"startPoint", 5},
                                     {"endPoint", 90},
                                     {"opponents", opponents()},
                                     {"reward1", 300},
                                     {"reward2", 200},
                                     {"reward3", 100}},
                                    {{"track", "loop"},
                                     {"startPoint", 90},
                                     {"endPoint", 5},
                                     {"opponents", opponents()},
                                     {"reward1", 300},
                                     {"reward2", 200},
                                     {"reward3", 100},
                                     {"startTime", 30},
                                     {"timePerCP", 10},
                                     {"stars3Time", 12},
                                     {"stars2Time", 6}}})}};
}

TEST(LevelTable, ReadsLevelsWithPresetsAndTrackCheckpoints) {
    auto table = parseLevelTable(smallTable(), "levels.json", loopLimits());
    ASSERT_TRUE(table.isValid()) << table.error;
    ASSERT_EQ(table->levels.size(), 2u);
    const LevelDef& sprint = table->levels[0];
    EXPECT_FALSE(sprint.reverse());
    EXPECT_TRUE(sprint.checkpoints.empty());
    // Skill comes from the opponent's own entry, while the difficulty rows and steering fractions
    // checked next come from the preset it names.
    EXPECT_EQ(sprint.opponents[1].Skill, 2);
    ASSERT_EQ(sprint.opponents[1].difficultyLevels.size(), 2u);
    EXPECT_FLOAT_EQ(sprint.opponents[1].difficultyLevels[1].waitTime, 3.0f);
    EXPECT_FLOAT_EQ(sprint.opponents[0].Steer_Less_4, 0.8f);
    // An opponent's own field wins over its preset's default.
    EXPECT_TRUE(sprint.opponents[0].useSpeedUp);
    // Neither the preset nor opponents[0] mentions useSpeedUp, so the true above is what the field
    // holds when nobody sets it.
    EXPECT_FALSE(sprint.opponents[2].useSpeedUp);
    // This level gives no checkpoints of its own and runs from 90 down to 5. Of the track's 10,
    // 30, 60 and 95 the last lies beyond the start and is dropped; the rest are reversed.
    const LevelDef& timed = table->levels[1];
    EXPECT_TRUE(timed.reverse());
    // The track's checkpoints inside the stretch, in riding order.
    EXPECT_EQ(timed.checkpoints, (std::vector<int>{60, 30, 10}));
    EXPECT_FLOAT_EQ(timed.timePerCP, 10.0f);
    EXPECT_EQ(sprint.timeOfDay, TimeOfDay::Day);  // unless a level says otherwise
}

TEST(LevelTable, ReadsTheTimeOfDay) {
    Json json = smallTable();
    json["levels"][0]["timeOfDay"] = "night";
    json["levels"][1]["timeOfDay"] = "dusk";
    auto table = parseLevelTable(json, "levels.json", loopLimits());
    ASSERT_TRUE(table.isValid()) << table.error;
    EXPECT_EQ(table->levels[0].timeOfDay, TimeOfDay::Night);
    EXPECT_EQ(table->levels[1].timeOfDay, TimeOfDay::Dusk);
}

TEST(LevelTable, IndicesReadPerDirection) {
    LevelDef forward;
    forward.startPoint = 10;
    forward.endPoint = 50;
    // The pair is the lowest and highest path node the race reads. Going forward that is
    // startPoint - 1 and endPoint + 1: 10 to 50 gives 9 and 51.
    EXPECT_EQ(indicesReadBy(forward), (std::array<int, 2>{9, 51}));
    forward.endPoint = 11;  // a short race still reads two past the start
    EXPECT_EQ(indicesReadBy(forward), (std::array<int, 2>{9, 12}));
    LevelDef reverse;
    reverse.startPoint = 50;
    reverse.endPoint = 10;
    // In reverse the lowest node is endPoint - 2 and the highest startPoint + 1: 50 down to 10
    // gives 8 and 51. The track limits are checked against these values, not against the start and
    // end themselves.
    EXPECT_EQ(indicesReadBy(reverse), (std::array<int, 2>{8, 51}));
    reverse.endPoint = 49;
    EXPECT_EQ(indicesReadBy(reverse), (std::array<int, 2>{47, 51}));
}

// One fault: a change applied to a fresh smallTable() and a part of the message it must cause.
struct BrokenLevel {
    // Also becomes the test's name, so it must stay unique even after spaces and punctuation have
    // turned into underscores.
    const char* what;
    std::function<void(Json&)> change;
    const char* message;
};

class BrokenLevels : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevels, GiveOneLineNamingFileLevelAndField) {
    Json json = smallTable();
    GetParam().change(json);
    auto table = parseLevelTable(json, "data/levels.json", loopLimits());
    ASSERT_FALSE(table.isValid()) << "accepted: " << GetParam().what;
    EXPECT_NE(table.error.find(GetParam().message), std::string::npos) << table.error;
    // rfind with position 0 can match only at the very start, so this requires the message to
    // begin with the file name.
    EXPECT_EQ(table.error.rfind("data/levels.json: ", 0), 0u) << table.error;
    EXPECT_EQ(table.error.find('\n'), std::string::npos);
}

// Returns a reference into the document, so a case edits the table in place. Assigning to a key
// that is not there adds it, which is how "reward4" gets in.
Json& level(Json& j, int i) { return j["levels"][static_cast<std::size_t>(i)]; }
// Both levels and all their opponents use this preset, so a fault put here affects every one of
// them. The message names level 0 and opponents[0], the first place where it is met.
Json& rider(Json& j) { return j["riderPresets"]["rider"]; }

// Each change should leave the rest of the table valid, or another check may answer first. The
// node cases follow indicesReadBy: a forward start on 0 reads node -1, a forward end on 99 reads
// node 100, and a reverse end on 1 reads 1 - 2 = -1. A fault between two fields is reported on one
// of them: raising stars2Time to 20 is blamed on stars3Time, which is still 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevels,
    ::testing::Values(
        BrokenLevel{"skill beyond the table", [](Json& j) { level(j, 1)["opponents"][1]["Skill"] = 4; },
                    "level 1: field \"opponents[1].Skill\": 4 is outside the difficulty table (2 rows)"},
        BrokenLevel{"skill zero", [](Json& j) { level(j, 0)["opponents"][0]["Skill"] = 0; },
                    "level 0: field \"opponents[0].Skill\": 0 is outside the difficulty table"},
        BrokenLevel{"unknown track", [](Json& j) { level(j, 0)["track"] = "moon"; },
                    "level 0: field \"track\": \"moon\" is not a track in data/tracks (hill, loop)"},
        // Checked before any sum of indices, where the 32-bit limits would overflow.
        BrokenLevel{"end at the lowest int", [](Json& j) { level(j, 0)["endPoint"] = -2147483648LL; },
                    "level 0: field \"endPoint\": -2147483648 is outside 0 .. 1000000"},
        BrokenLevel{"start at the highest int", [](Json& j) { level(j, 1)["startPoint"] = 2147483647; },
                    "level 1: field \"startPoint\": 2147483647 is outside 0 .. 1000000"},
        BrokenLevel{"start equals end", [](Json& j) { level(j, 0)["endPoint"] = 5; },
                    "level 0: field \"endPoint\": 5 equals startPoint"},
        BrokenLevel{
            "forward start on node 0", [](Json& j) { level(j, 0)["startPoint"] = 0; },
            "level 0: field \"startPoint\": 0 makes the race read path node -1; the track \"loop\" has 100 nodes"},
        BrokenLevel{"forward end on the last node", [](Json& j) { level(j, 0)["endPoint"] = 99; },
                    "level 0: field \"endPoint\": 99 makes the race read path node 100"},
        BrokenLevel{"reverse end too low", [](Json& j) { level(j, 1)["endPoint"] = 1; },
                    "level 1: field \"endPoint\": 1 makes the race read path node -1"},
        BrokenLevel{"reverse start on the last node", [](Json& j) { level(j, 1)["startPoint"] = 99; },
                    "level 1: field \"startPoint\": 99 makes the race read path node 100"},
        BrokenLevel{"time of day misspelt", [](Json& j) { level(j, 0)["timeOfDay"] = "midnight"; },
                    "level 0: field \"timeOfDay\": \"midnight\" is not \"day\", \"dusk\" or \"night\""},
        BrokenLevel{"two riders", [](Json& j) { level(j, 0)["opponents"].erase(2); },
                    "level 0: field \"opponents\": holds 2 riders; a level has 3"},
        BrokenLevel{"path 3", [](Json& j) { level(j, 0)["opponents"][2]["path"] = 3; },
                    "field \"opponents[2].path\": 3 is not one of the track's racing paths (0 .. 2)"},
        BrokenLevel{"shared path", [](Json& j) { level(j, 0)["opponents"][2]["path"] = 0; },
                    "field \"opponents[2].path\": 0 is already ridden by opponents[0]"},
        BrokenLevel{"bike out of the catalogue", [](Json& j) { level(j, 0)["opponents"][1]["bike"] = 2; },
                    "field \"opponents[1].bike\": 2 is not a bike of data/bikes.json (0 .. 1)"},
        BrokenLevel{"fraction too big", [](Json& j) { rider(j)["Steer_Less_6"] = 1.8; },
                    "level 0: field \"opponents[0].Steer_Less_6\": 1.8 is outside 0 .. 1.5"},
        BrokenLevel{"fraction missing", [](Json& j) { rider(j).erase("Steer_More_10"); },
                    "field \"opponents[0].Steer_More_10\": is missing"},
        BrokenLevel{"row without wait", [](Json& j) { rider(j)["difficultyLevels"][1].erase("waitTime"); },
                    "field \"opponents[0].difficultyLevels[1].waitTime\": is missing"},
        BrokenLevel{"crawl time too short", [](Json& j) { rider(j)["difficultyLevels"][0]["waitTime"] = 0; },
                    "field \"opponents[0].difficultyLevels[0].waitTime\": 0 is outside 1 .. 60"},
        BrokenLevel{"unknown preset", [](Json& j) { level(j, 0)["opponents"][0]["preset"] = "ghost"; },
                    "field \"opponents[0].preset\": \"ghost\" is not one of the riderPresets"},
        BrokenLevel{"preset not an object", [](Json& j) { j["riderPresets"]["rider"] = 5; },
                    "field \"opponents[0].preset\": \"rider\" names a preset that is not an object"},
        BrokenLevel{"misspelt field", [](Json& j) { level(j, 0)["reward4"] = 1; },
                    "level 0: field \"reward4\": is not a known field"},
        BrokenLevel{"negative reward", [](Json& j) { level(j, 0)["reward2"] = -5; },
                    "field \"reward2\": -5 must not be negative"},
        BrokenLevel{"reward as text", [](Json& j) { level(j, 0)["reward1"] = "lots"; },
                    "field \"reward1\": \"lots\" is not a whole number"},
        BrokenLevel{"checkpoint race without a clock", [](Json& j) { level(j, 1).erase("startTime"); },
                    "level 1: field \"startTime\": is missing"},
        BrokenLevel{"star times swapped", [](Json& j) { level(j, 1)["stars2Time"] = 20; },
                    "field \"stars3Time\": 12 must be at least stars2Time"},
        BrokenLevel{"checkpoint outside the stretch",
                    [](Json& j) {
                        // The level runs from 90 to 5 and both ends are excluded, leaving 6 to 89.
                        // The 50 passes, so the message points at index 1.
                        level(j, 1)["checkpoints"] = {50, 95};
                    },
                    "level 1: field \"checkpoints[1]\": 95 lies outside the ridden stretch (6 .. 89)"},
        BrokenLevel{"checkpoint twice",
                    [](Json& j) {
                        // Both values lie inside the stretch, so only the repetition is wrong; the
                        // message names the first of the two.
                        level(j, 1)["checkpoints"] = {50, 50};
                    },
                    "field \"checkpoints[0]\": 50 is listed twice"},
        BrokenLevel{"checkpoints in a sprint", [](Json& j) { level(j, 0)["checkpoints"] = {50}; },
                    "level 0: field \"checkpoints\": [50] must be empty: level 0 is a sprint"},
        BrokenLevel{"checkpoint level with none",
                    [](Json& j) {
                        // The level has no list of its own and falls back on the track's, and
                        // loopLimits() gives "hill" none.
                        level(j, 1)["track"] = "hill";
                        // The original start at 90 would lie outside the 80 nodes of "hill" and
                        // cause a different message. From 70 the race reads nodes 3 to 71, which
                        // fit.
                        level(j, 1)["startPoint"] = 70;
                    },
                    "level 1: field \"checkpoints\": is missing and the track has none on this stretch"},
        BrokenLevel{"levels not a list", [](Json& j) { j["levels"] = 3; },
                    "level table: field \"levels\": 3 is not a list"},
        BrokenLevel{"one level", [](Json& j) { j["levels"].erase(1); }, "field \"levels\": holds 1 levels"}),
    [](const ::testing::TestParamInfo<BrokenLevel>& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, so "path 3"
        // becomes "path_3".
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(LevelTable, AnyValueOfTheWrongKindGivesAMessageNotACrash) {
    // Counts refusals so that the test cannot pass by trying nothing or by a parser that accepts
    // everything.
    int rejected = 0;
    forEachMutation(smallTable(), [&](const Json& json, const std::string& change) {
        // Catching here turns a throw into a failure that names the change, and lets the remaining
        // mutations run.
        try {
            auto table = parseLevelTable(json, "levels.json", loopLimits());
            if (!table.isValid()) {
                ++rejected;
                EXPECT_EQ(table.error.rfind("levels.json: ", 0), 0u) << change << ": " << table.error;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << change << " threw " << e.what();
        }
    });
    EXPECT_GT(rejected, 100);
}

// The shipped table against the shipped tracks and bikes, and what the game expects of it.
TEST(ShippedLevels, ValidateAgainstTracksAndBikes) {
    // The bikes are loaded first because the race content needs their number to check which bike
    // each opponent rides.
    auto bikes = loadBikeCatalog(kDataDir + "/bikes.json");
    ASSERT_TRUE(bikes.isValid()) << bikes.error;
    auto content = loadRaceContent(kDataDir, static_cast<int>(bikes.catalog->bikes.size()));
    ASSERT_TRUE(content.isValid()) << content.error;
    const auto& levels = content->levels.levels;
    ASSERT_GE(levels.size(), 10u);
    int reversed = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelDef& level = levels[i];
        const TrackLayout* track = content->trackOfLevel(static_cast<int>(i));
        ASSERT_NE(track, nullptr);
        // reverse() is a bool and adds 0 or 1, which makes this a count of the reverse levels.
        reversed += level.reverse();
        // Holds in both directions: a checkpoint level must have checkpoints and a sprint must
        // have none.
        EXPECT_EQ(level.checkpoints.empty(), !LevelTable::isCheckpointLevel(static_cast<int>(i)));
        // 60 to 120 s at racing speed: 2.5 to 5 km of the stretch.
        const float ridden = track->distanceBetween(level.startPoint, level.endPoint);
        // Both limits come from about the same speed: 2500 m in 60 s and 5000 m in 120 s are each
        // about 41.7 m/s.
        EXPECT_GE(ridden, 2500.0f);
        EXPECT_LE(ridden, 5000.0f);
        if (LevelTable::isCheckpointLevel(static_cast<int>(i))) {
            // The clock with every checkpoint collected allows about the opponents' pace (15 to 40 m/s).
            const float allowed = level.startTime + level.timePerCP * static_cast<float>(level.checkpoints.size());
            // The quotient is the average speed needed to finish just as the clock runs out. For a
            // stretch of 2500 m the total time must therefore lie between 62.5 s and about 167 s.
            EXPECT_GT(ridden / allowed, 15.0f);
            EXPECT_LT(ridden / allowed, 40.0f);
        }
    }
    EXPECT_GE(reversed, 3);
}

TEST(LevelFiles, MissingAndMalformedFilesNameTheFile) {
    // The loader is given a folder and adds "/levels.json" itself. Only the start of the message
    // is compared, so whatever follows "cannot be read" may vary.
    const std::string missing = loadLevelTable("/nonexistent", loopLimits()).error;
    EXPECT_EQ(missing.rfind("/nonexistent/levels.json: cannot be read", 0), 0u) << missing;
    // The mutation test never replaces the document as a whole, so a root of the wrong kind is
    // tried here.
    auto notObject = parseLevelTable(Json::array(), "data/levels.json", loopLimits());
    EXPECT_EQ(notObject.error, "data/levels.json: level table: the file does not hold a JSON object");
}

}  // namespace
}  // namespace content
