#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "content/scenes/game_scenes.h"
#include "run_game.h"

// Replays through the real game binary: every shipped level raced on the autopilot with
// --record, checked by `replay --verify`, its re-simulated trace equal byte for byte; and
// replays that cannot be checked, refused in one line.
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int> shippedLevels() {
    auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    std::vector<int> out;
    if (!data.isValid()) return out;
    for (std::size_t i = 0; i < data->race.levels.levels.size(); ++i) out.push_back(static_cast<int>(i));
    return out;
}

class ReplayRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("motostreet-replay-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // An autopilot race of `level` recorded to race.msreplay with its trace.
    GameRun record(int level, const std::string& extra = "") {
        return runGameBinary("--headless --level " + std::to_string(level) + " --autopilot --seed " +
                                 std::to_string(11 + level) + " --store " + path("s.db") + " --record " +
                                 path("race.msreplay") + " --trace " + path("trace.jsonl") + " " + extra,
                             path("record.err"));
    }
    GameRun verify(const std::string& file, const std::string& extra = "") {
        return runGameBinary("replay --verify " + file + " " + extra, path("verify.err"));
    }

    fs::path dir_;
};

class EveryLevel : public ReplayRun, public testing::WithParamInterface<int> {};

TEST_P(EveryLevel, AnAutopilotRaceReSimulatesFromItsReplayToTheSameTrace) {
    const GameRun raced = record(GetParam());
    ASSERT_EQ(raced.exitCode, 0) << raced.err;
    ASSERT_TRUE(fs::exists(path("race.msreplay")));
    const GameRun checked = verify(path("race.msreplay"), "--trace " + path("again.jsonl"));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_NE(checked.out.find("verified"), std::string::npos) << checked.out;
    const std::string a = readAll(path("trace.jsonl")), b = readAll(path("again.jsonl"));
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the re-simulated trace differs from the race's";
    // The race also went into replays/ beside the store.
    EXPECT_TRUE(fs::is_directory(dir_ / "replays"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, testing::ValuesIn(shippedLevels()));

// A race ridden by keys as a beginner would: full throttle, a swerve into the barrier, R to
// get back on the road and R again a second later (refused: too soon). Each crash puts the
// bike back on the road, and it finishes on the throttle alone. The replay re-simulates it to
// the same trace, the steps of "back to the road" included.
TEST_F(ReplayRun, AKeyboardRaceThatGoesBackToTheRoadByRVerifies) {
    std::ofstream(path("keys.jsonl")) << R"({"t": 3.2, "key_down": "up"}
{"t": 3.2, "key_down": "left"}
{"t": 4.1, "key_up": "left"}
{"t": 9.0, "key_down": "r"}
{"t": 9.1, "key_up": "r"}
{"t": 10.0, "key_down": "r"}
{"t": 10.1, "key_up": "r"}
)";
    const GameRun raced = runGameBinary("--headless --level 0 --seed 1 --until results --store " + path("s.db") +
                                            " --script " + path("keys.jsonl") + " --record " + path("race.msreplay") +
                                            " --trace " + path("trace.jsonl"),
                                        path("record.err"));
    ASSERT_EQ(raced.exitCode, 0) << raced.err;

    // Where the trace shows the bike moved more than 4 m in one 0.02 s step (above speed 540).
    std::vector<double> jumps;
    double lastT = 0.0, lastX = 0.0, lastZ = 0.0, speedAfterFirst = -1.0;
    std::istringstream lines(readAll(path("trace.jsonl")));
    for (std::string line; std::getline(lines, line);) {
        const auto json = nlohmann::json::parse(line);
        const auto& b = json.at("bikes").at(0);
        const double t = json.at("t"), x = b.at("x"), z = b.at("z");
        if (lastT > 0.0 && std::hypot(x - lastX, z - lastZ) > 4.0) jumps.push_back(t);
        if (jumps.size() == 1 && jumps[0] == t) speedAfterFirst = b.at("speed");
        lastT = t, lastX = x, lastZ = z;
    }
    // R at 9.0 s: the bike, scraping the barrier at 40-odd, stands on the road at rest. R at
    // 10.0 s does nothing. The crashes' recoveries come after 15 s.
    ASSERT_FALSE(jumps.empty());
    EXPECT_NEAR(jumps[0], 9.0, 0.1);
    EXPECT_LT(speedAfterFirst, 1.0);
    EXPECT_TRUE(jumps.size() == 1 || jumps[1] > 15.0) << "a second jump at " << jumps[1] << " s";

    const GameRun checked = verify(path("race.msreplay"), "--trace " + path("again.jsonl"));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_TRUE(readAll(path("trace.jsonl")) == readAll(path("again.jsonl")))
        << "the re-simulated trace differs from the race's";
}

// The last line of the error output: the one the command adds (the run's own log comes first).
std::string lastLine(const std::string& err) {
    std::string s = err;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
}

// The second race of a level rides against the first one's ghost; the ghost changes nothing
// the race does, so its replay still re-simulates (without a ghost) to the same trace.
TEST_F(ReplayRun, ARaceAgainstTheGhostOfTheBestRunVerifiesAsWell) {
    ASSERT_EQ(record(0).exitCode, 0);
    ASSERT_TRUE(fs::exists(dir_ / "replays" / "best-L00.msreplay"));
    fs::rename(path("trace.jsonl"), path("first.jsonl"));
    ASSERT_EQ(record(0).exitCode, 0);
    EXPECT_TRUE(readAll(path("first.jsonl")) == readAll(path("trace.jsonl"))) << "the ghost moved the race";
    const GameRun checked = verify(path("race.msreplay"));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
}

TEST_F(ReplayRun, AReplayOfOtherDataIsRefusedNamingTheFileThatDiffers) {
    ASSERT_EQ(record(0).exitCode, 0);
    const fs::path data = dir_ / "data";
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    std::string levels = readAll(data / "levels.json");
    levels.insert(levels.rfind('}'), " ");  // the same levels, other bytes
    std::ofstream(data / "levels.json", std::ios::trunc) << levels;
    const GameRun r = verify(path("race.msreplay"), "--data " + data.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "motostreet: replay " + path("race.msreplay") +
                         " was recorded with other data (levels.json differs); not verified\n");

    // A widget moved on a screen changes no race: the replay still verifies.
    fs::remove_all(data);
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    std::string layout = readAll(data / "layouts" / "race.json");
    const std::string clock = "\"position\": [0, -42]";
    layout.replace(layout.find(clock), clock.size(), "\"position\": [0, -52]");
    std::ofstream(data / "layouts" / "race.json", std::ios::trunc) << layout;
    const GameRun moved = verify(path("race.msreplay"), "--data " + data.string());
    EXPECT_EQ(moved.exitCode, 0) << moved.err;
}

TEST_F(ReplayRun, EmptyTruncatedAndGarbageFilesGiveOneLineAndExitOne) {
    ASSERT_EQ(record(1).exitCode, 0);
    const std::string good = readAll(path("race.msreplay"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""},
                 {"truncated", good.substr(0, good.size() / 2)},
                 {"garbage", std::string(3000, '\x7f')},
                 {"cut-in-the-header", good.substr(0, 40)}};
    for (const auto& c : cases) {
        const std::string file = path(std::string(c.name) + ".msreplay");
        std::ofstream(file, std::ios::binary) << c.bytes;
        const GameRun r = verify(file);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.rfind("motostreet: replay " + file + ": ", 0), 0u) << r.err;
    }
    const GameRun missing = verify(path("none.msreplay"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(lastLine(missing.err).find("cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
