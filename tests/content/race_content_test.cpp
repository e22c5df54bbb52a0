#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "content/track/race_content.h"
#include "datafile/json_fields.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using datafile::Json;

// The shipped tracks and level table in a folder of their own, with one fault put in.
class LazyTracks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { fs::remove_all(dir_); }

    // The shipped files again, without the last fault.
    void reset() {
        dir_ = fs::path(::testing::TempDir()) /
               ("race-content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(MOTOSTREET_SOURCE_DATA_DIR) / "tracks", dir_ / "tracks");
        fs::copy_file(fs::path(MOTOSTREET_SOURCE_DATA_DIR) / "levels.json", dir_ / "levels.json");
    }

    void change(const std::string& file, const std::function<void(Json&)>& edit) {
        Json json = Json::parse(std::ifstream(dir_ / file));
        edit(json);
        std::ofstream(dir_ / file) << json.dump(2);
    }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

struct Fault {
    const char* what;
    const char* file;
    std::function<void(Json&)> edit;
    const char* message;  // part of the one line
};

// Level 0 races on downtown, level 1 on harbour: harbour's faults must not stop a race of
// level 0, and must stop one of level 1 with the line a whole load gives.
TEST_F(LazyTracks, AFaultOfAnotherTrackIsFoundWhenThatTrackIsFirstNeeded) {
    const Fault faults[] = {
        {"geometry", "tracks/harbour.json", [](Json& j) { j["obstacles"][0]["at"] = 100000; },
         "tracks/harbour.json: track \"harbour\": field \"obstacles[0].at\": 100000 lies past the end of the line"},
        {"a level's path indices", "levels.json", [](Json& j) { j["levels"][1]["endPoint"] = 5000; },
         "levels.json: level 1: field \"endPoint\": 5000 makes the race read path node 5001; the track \"harbour\" "
         "has "},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        reset();
        change(f.file, f.edit);

        const auto whole = loadRaceContent(dir(), -1);
        ASSERT_FALSE(whole.isValid());
        EXPECT_NE(whole.error.find(f.message), std::string::npos) << whole.error;
        EXPECT_EQ(whole.error.find('\n'), std::string::npos);
        EXPECT_EQ(loadRaceContent(dir(), -1, {.onlyLevel = 1}).error, whole.error);

        const auto race = loadRaceContent(dir(), -1, {.onlyLevel = 0});
        ASSERT_TRUE(race.isValid()) << race.error;
        ASSERT_NE(race->trackOfLevel(0), nullptr);
        EXPECT_EQ(race->trackOfLevel(0)->data().id, "downtown");
        EXPECT_EQ(race->trackOfLevel(1), nullptr);
        EXPECT_EQ(race->layOutLevels({1}), whole.error);
        EXPECT_EQ(race->layOut("harbour"), whole.error);
        EXPECT_EQ(race->layOutLevels(), whole.error);
        EXPECT_NE(race->track("hillside"), nullptr);
    }
}

TEST_F(LazyTracks, UnknownTracksAndLevelsLayOutNothing) {
    const auto race = loadRaceContent(dir(), -1, {.onlyLevel = 999});  // the caller reports the choice
    ASSERT_TRUE(race.isValid()) << race.error;
    EXPECT_EQ(race->track("moon"), nullptr);
    EXPECT_EQ(race->layOut("moon"), "no track \"moon\" in data/tracks");
    EXPECT_EQ(race->trackOfLevel(999), nullptr);
    EXPECT_EQ(race->layOutLevels(), "");
}

}  // namespace
}  // namespace content
