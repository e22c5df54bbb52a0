#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

// The race options of the command line: level checks, data folder errors and the summary.
namespace {

namespace fs = std::filesystem;

class RaceCommand : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folder apart from those of other tests,
        // including ones running at the same time in another process.
        dir_ = fs::temp_directory_path() / ("motostreet-race-cli-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The caller's arguments follow the fixed ones. The store outlives the call, so a second run
    // in the same test starts from what the first one saved.
    GameRun run(const std::string& args) {
        return runGameBinary("--headless --store " + path("store.db") + " " + args, path("stderr.txt"));
    }

private:
    fs::path dir_;
};

TEST_F(RaceCommand, SummaryIsOneJsonObjectWithEveryOpponent) {
    const GameRun r = run("--scene Main_Game --level 0 --seed 3 --summary --max-sim-seconds 6");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Parsing without the no-throw flag means that empty output or text after the object throws,
    // which fails the test.
    const auto s = nlohmann::ordered_json::parse(r.out);  // one object and nothing else
    EXPECT_EQ(s.at("level"), 0);
    // The tolerance is three frames at 60 a second; six seconds make about 360 frames, well above
    // the 300 asked for next.
    EXPECT_NEAR(s.at("sim_seconds").get<double>(), 6.0, 0.05);
    EXPECT_GT(s.at("frames").get<long>(), 300);
    ASSERT_EQ(s.at("opponents").size(), 3u);
    for (const auto& o : s.at("opponents")) {
        EXPECT_FALSE(o.at("completed").get<bool>());  // 3 s of racing cannot finish a level
        EXPECT_TRUE(o.at("time").is_null());
        for (const char* key : {"resets", "crawl_resets", "fall_resets"}) EXPECT_TRUE(o.at(key).is_number_integer());
    }
}

// --profile: one JSON line per frame, its frame number and clocks counting up and the tick's
// phases in microseconds, each from the first frame it ran in (a headless run has no render
// passes).
TEST_F(RaceCommand, TheFrameProfileIsOneLinePerFrameWithRisingClocks) {
    const GameRun r = run("--scene Main_Game --level 0 --seed 1 --frames 40 --profile " + path("profile.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(path("profile.jsonl"));
    std::string line;
    long frames = 0;
    double lastWall = 0.0, lastCpu = 0.0;
    while (std::getline(in, line)) {
        const auto p = nlohmann::json::parse(line);
        ++frames;
        EXPECT_EQ(p.at("frame").get<long>(), frames) << line;
        for (const char* clock : {"t", "wall", "cpu"}) EXPECT_TRUE(p.at(clock).is_number()) << clock << ": " << line;
        EXPECT_GE(p.at("wall").get<double>(), lastWall) << line;
        EXPECT_GE(p.at("cpu").get<double>(), lastCpu) << line;
        lastWall = p.at("wall").get<double>();
        lastCpu = p.at("cpu").get<double>();
        EXPECT_TRUE(p.at("tick").at("update").is_number()) << line;
        EXPECT_FALSE(p.contains("render")) << line;
        if (frames == 40) {
            EXPECT_TRUE(p.at("tick").at("physics_step.physics").is_number()) << line;
        }
    }
    EXPECT_EQ(frames, 40);
    EXPECT_GT(lastCpu, 0.0);  // 40 frames of a race take some processor time
}

// A rider who only holds the throttle rides level 10's start straight over the harbour's
// first ramp: the flight counts as air time (from the wheels leaving the ground to landing,
// not from the path triggers passed in the air) and is kept in the store for FLY HIGH.
TEST_F(RaceCommand, AKeyboardRideOverTheFirstJumpOfLevel10CountsItsAirTime) {
    { std::ofstream(path("ride.jsonl")) << "{\"t\": 0.5, \"key_down\": \"up\"}\n{\"t\": 13.5, \"key_up\": \"up\"}\n"; }
    const GameRun r =
        run("--level 10 --bike 0 --seed 1 --summary --script " + path("ride.jsonl") + " --max-sim-seconds 14");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = nlohmann::ordered_json::parse(r.out);
    const double air = s.at("total_air_time").get<double>();
    EXPECT_GT(air, 0.9);  // the 8.5 degree lip at about 150 throws the Scout for 1.2 s
    EXPECT_LT(air, 1.6);
    EXPECT_EQ(s.at("crashes"), 0);
    const GameRun stored =
        runGameBinary("store --store " + path("store.db") + " get-float PL_AirTime", path("err2.txt"));
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NEAR(std::stod(stored.out), air, 1e-3);
}

TEST_F(RaceCommand, LevelOutsideTheTableIsABadCommandLine) {
    // One value lies past the end of the table and one below its start.
    for (const std::string level : {"999", "-1"}) {
        const GameRun r = run("--scene Main_Game --level " + level);
        EXPECT_EQ(r.exitCode, 2) << level << "\n" << r.err;
        EXPECT_NE(r.err.find("--level"), std::string::npos) << r.err;
    }
}

TEST_F(RaceCommand, BrokenDataStopsTheGameWithOneLine) {
    // The test damages a copy, so the source data that other tests load stays whole.
    const fs::path data = path("data");
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    { std::ofstream(data / "levels.json") << "{ \"levels\": [ { \"track\": 5 } ] }"; }
    const GameRun broken = run("--scene Main_Game --data " + data.string());
    EXPECT_EQ(broken.exitCode, 1) << broken.err;
    EXPECT_NE(broken.err.find("levels.json"), std::string::npos) << broken.err;
    // Counting newlines holds the report to exactly one line, so an extra line of log output also
    // fails here.
    EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;

    const GameRun missing = run("--scene Main_Game --data " + path("nowhere"));
    EXPECT_EQ(missing.exitCode, 1) << missing.err;
}

// A race started on its own lays out only its own track: a fault in another track file stops
// the races on that track and the menu (whose level list draws every track), not this race.
TEST_F(RaceCommand, ABrokenTrackStopsTheRacesOnItAndTheMenuWithOneLine) {
    const fs::path data = path("data");
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    auto harbour = nlohmann::ordered_json::parse(std::ifstream(data / "tracks" / "harbour.json"));
    harbour["obstacles"][0]["at"] = 100000;  // level 1 races harbour, level 0 downtown
    { std::ofstream(data / "tracks" / "harbour.json") << harbour.dump(); }
    const std::string fault = "harbour.json: track \"harbour\": field \"obstacles[0].at\": 100000 lies past the end";

    const GameRun other = run("--level 0 --frames 30 --data " + data.string());
    EXPECT_EQ(other.exitCode, 0) << other.err;
    for (const std::string start : {"--level 1", "--scene Main_Menu"}) {
        const GameRun r = run(start + " --frames 30 --data " + data.string());
        EXPECT_EQ(r.exitCode, 1) << start << "\n" << r.err;
        EXPECT_NE(r.err.find(fault), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(RaceCommand, BrokenRaceSettingsNameTheirField) {
    const fs::path data = path("mine");  // the message names the file read, not the shipped folder
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    const auto good = nlohmann::ordered_json::parse(std::ifstream(data / "race.json"));
    struct Case {
        const char* pointer;
        nlohmann::ordered_json value;
        std::string mentions;
    };
    const Case cases[] = {
        {"/botNames", {"Li Wei", "Jack Turner"}, "field \"botNames\": holds 2 names; the results table needs 3"},
        {"/botNames/2", "Li Wei", "field \"botNames[2]\": \"Li Wei\" is listed twice"},
        {"/customBikeChoice", 9, "field \"customBikeChoice\""},
        {"/camPoints", nlohmann::ordered_json::array(), "the countdown needs 3"},
        {"/autopilot/Steer_Less_4", 3.0, "field \"autopilot.Steer_Less_4\""},
        {"/fallHight", 10.0, "fallHight"},
    };
    for (const Case& c : cases) {
        auto broken = good;
        broken[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
        { std::ofstream(data / "race.json") << broken.dump(); }
        const GameRun r = run("--level 0 --frames 1 --data " + data.string());
        EXPECT_EQ(r.exitCode, 1) << c.pointer << "\n" << r.err;
        EXPECT_NE(r.err.find((data / "race.json").string() + ": race settings: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.pointer << "\n" << r.err;
    }
}

// A broken garage, menu or promotion file in a folder given with --data was reported as
// "data/garage.json" and so on: the player looked for the fault in the shipped folder.
TEST_F(RaceCommand, ABrokenSettingsFileIsNamedWhereItWasRead) {
    const fs::path data = path("mine");
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    for (const char* name : {"garage.json", "menu.json", "promotion.json"}) {
        const std::string text = [&] {
            std::ifstream in(data / name);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        { std::ofstream(data / name) << "{\"unknownField\": 1}"; }
        const GameRun r = run("--scene Main_Menu --frames 1 --data " + data.string());
        EXPECT_EQ(r.exitCode, 1) << name << "\n" << r.err;
        EXPECT_NE(r.err.find((data / name).string() + ": "), std::string::npos) << r.err;
        { std::ofstream(data / name) << text; }
    }
}

TEST_F(RaceCommand, AHeadlessRaceWhoseResultsCannotBeSavedFailsAndASecondGameIsRefused) {
    ASSERT_EQ(run("--scene Main_Game --level 0 --frames 1").exitCode, 0);  // the store exists
    {
        // Another program holds the store's write lock for the whole race.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path("store.db").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const GameRun locked = run("--scene Main_Game --level 0 --seed 1 --until results");
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(locked.exitCode, 1) << locked.err;
        EXPECT_NE(locked.err.find("motostreet: the progress of this run was not saved: cannot save to store file"),
                  std::string::npos)
            << locked.err;
    }
    // A game already running on the store holds its lock file.
    const int held = open(path("store.db.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const GameRun second = run("--scene Main_Game --level 0 --frames 1");
    close(held);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("motostreet: another game is running on store file '" + path("store.db") + "'"),
              std::string::npos)
        << second.err;
}

TEST_F(RaceCommand, RaceOptionsAreCheckedBeforeTheGameStarts) {
    { std::ofstream(path("bad.jsonl")) << "{\"t\": 1, \"key_down\": \"up\"}\n{\"t\": 2, \"call\": \"Fly\"}\n"; }
    struct Case {
        std::string args;
        int exitCode;
        std::string mentions;
    };
    const Case cases[] = {
        {"--level 0 --bike 9", 2, "--bike 9 is outside the bike catalogue"},
        {"--level 0 --skin 5", 2, "--skin 5 is outside the rider skins (0 to 4)"},
        {"--skin -1", 2, "--skin"},
        {"--level 0 --riders 0", 2, "--riders: Value 0 not in range"},
        {"--level 0 --riders 33", 2, "--riders: Value 33 not in range"},
        {"--riders 2.5", 2, "--riders: '2.5' is not a whole number"},
        {"--scene Main_Menu --riders 5", 2, "--scene Main_Menu"},
        {"--level 0 --until dawn", 2, "--until"},
        {"--level 0 --host-reward maybe", 2, "--host-reward"},
        {"--scene Main_Menu --level 1", 2, "--scene Main_Menu"},
        {"--level 0 --script " + path("none.jsonl"), 2, "--script"},
        {"--level 0 --script " + path("bad.jsonl"), 2, "bad.jsonl: line 2: \"Fly\" is not an operation"},
        {"--level 0 --frames 1 --trace " + path("no/such/folder/t.jsonl"), 1, "--trace"},
    };
    for (const Case& c : cases) {
        const GameRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
    }
}

// The same seed, data and inputs give the same race, step for step.
TEST_F(RaceCommand, TraceIsByteIdenticalForTheSameRun) {
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const std::string file = path("trace" + std::to_string(i) + ".jsonl");
        // Without this the second run would start from the progress the first one saved, and the
        // inputs would no longer be the same.
        fs::remove(path("store.db"));
        const GameRun r = run("--level 1 --seed 5 --autopilot --max-sim-seconds 20 --trace " + file);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(file, std::ios::binary);
        traces[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(traces[0], traces[1]);
    // One line per 0.02 s physics step, each naming the player's bike and the three riders.
    const auto lines = std::count(traces[0].begin(), traces[0].end(), '\n');
    // 20 s at 0.02 s a step is 1000 lines, give or take five.
    EXPECT_NEAR(static_cast<double>(lines), 20.0 / 0.02, 5.0);
    // The search starts before the final newline, so it finds the one ending the line before. With
    // "a\nb\n" it starts at index 2, finds index 1 and yields "b\n".
    const std::string last = traces[0].substr(traces[0].rfind('\n', traces[0].size() - 2) + 1);
    const auto step = nlohmann::ordered_json::parse(last);
    ASSERT_EQ(step.at("bikes").size(), 4u) << last;
    EXPECT_TRUE(step.at("bikes")[0].at("player").get<bool>());
    EXPECT_GT(step.at("bikes")[0].at("index").get<int>(), 10) << last;  // the autopilot rode off
}

// Scripted inputs: the throttle key from just after "GO!", a pause through the race
// controller's operation and the resume; a step that cannot be applied fails the run.
TEST_F(RaceCommand, ScriptPausesResumesAndRides) {
    {
        std::ofstream(path("ride.jsonl")) << "{\"t\": 3.2, \"key_down\": \"up\"}\n"
                                             "{\"t\": 5, \"call\": \"PauseGame(true)\"}\n"
                                             "{\"t\": 7, \"call\": \"PauseGame(false)\"}\n";
    }
    const GameRun r = run("--level 0 --seed 2 --summary --max-sim-seconds 9 --script " + path("ride.jsonl") +
                          " --trace " + path("ride-trace.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = nlohmann::ordered_json::parse(r.out);
    // Two seconds of pause at a falling time scale add well over a second of frames.
    EXPECT_GT(s.at("frames").get<long>(), static_cast<long>(9.0 * 60 + 90)) << r.out;
    std::ifstream in(path("ride-trace.jsonl"));
    // Each line overwrites the value, leaving the speed of the last step; an empty trace leaves 0
    // and fails the check.
    double speed = 0;
    for (std::string line; std::getline(in, line);)
        speed = nlohmann::ordered_json::parse(line).at("bikes")[0].at("speed");
    EXPECT_GT(speed, 20.0) << r.out;  // the held key rode the bike away

    { std::ofstream(path("miss.jsonl")) << "{\"t\": 3.5, \"click\": \"Canvas/Nowhere\"}\n"; }
    // The limit of 4 s lies beyond the step at 3.5, so the click is tried before the run ends.
    const GameRun miss = run("--level 0 --max-sim-seconds 4 --script " + path("miss.jsonl"));
    EXPECT_EQ(miss.exitCode, 1) << miss.err;
    EXPECT_NE(miss.err.find("miss.jsonl: line 1: no node \"Canvas/Nowhere\""), std::string::npos) << miss.err;
}

// A checkpoint race that nobody rides times out; the rescue is taken on the rescue screen and
// paid for by a rewarded advert, which the desktop host answers as --host-reward says. With a
// reward the race goes on for the rescue's 15 s; with a failure the player has to refuse.
TEST_F(RaceCommand, RescueIsPaidByTheRewardedAdvertAsTheHostAnswers) {
    const auto levels =
        nlohmann::ordered_json::parse(std::ifstream(fs::path(MOTOSTREET_SOURCE_DATA_DIR) / "levels.json"));
    const double timeOut = 3.0 + levels["levels"][1]["startTime"].get<double>();  // "GO!" and level 1's clock
    const auto click = [](double t, const char* button) {
        return "{\"t\": " + std::to_string(t) + ", \"click\": \"Canvas/RescueScreen/" + button + "\"}\n";
    };
    const std::string accept = click(timeOut + 1.5, "AcceptBTN");
    const std::string refuse = click(timeOut + 11.5, "RefuseBTN");
    const auto race = [&](const std::string& answer, const std::string& script) {
        fs::remove(path("store.db"));
        { std::ofstream(path("rescue.jsonl")) << script; }
        const GameRun r = run("--level 1 --seed 4 --until results --summary --max-sim-seconds 120 --host-reward " +
                              answer + " --script " + path("rescue.jsonl"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::ordered_json::parse(r.out);
    };
    const auto rescued = race("reward", accept);
    const auto refused = race("fail", accept + refuse);
    for (const auto* s : {&rescued, &refused}) {
        EXPECT_TRUE(s->at("finished").get<bool>()) << s->dump();
        EXPECT_FALSE(s->at("won").get<bool>()) << s->dump();
        EXPECT_LE(s->at("passed_time").get<double>(), 0.0) << s->dump();
    }
    EXPECT_NEAR(refused.at("sim_seconds").get<double>(), timeOut, 1.0) << refused.dump();
    EXPECT_NEAR(rescued.at("sim_seconds").get<double>(), timeOut + 15.0, 1.5) << rescued.dump();
}

// Under the autopilot, a script takes the rescue through the rescue screen's button: the
// autopilot's own refusal waits while that rewarded advert plays, so the race goes on. The
// level's clock is cut short so that the autopilot runs out of time.
TEST_F(RaceCommand, AScriptTakesTheRescueWhileTheAutopilotRides) {
    const fs::path data = path("data");
    fs::copy(MOTOSTREET_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    auto levels = nlohmann::ordered_json::parse(std::ifstream(data / "levels.json"));
    levels["levels"][1]["startTime"] = 6.0;
    levels["levels"][1]["timePerCP"] = 0.0;
    { std::ofstream(data / "levels.json") << levels.dump(2); }
    {
        std::ofstream(path("accept.jsonl")) << "{\"wait_node\": \"Canvas/RescueScreen\"}\n"
                                               "{\"t\": 0.5, \"click\": \"Canvas/RescueScreen/AcceptBTN\"}\n";
    }
    const GameRun r = run("--level 1 --seed 4 --autopilot --until results --summary --max-sim-seconds 120 --data " +
                          data.string() + " --script " + path("accept.jsonl"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = nlohmann::ordered_json::parse(r.out);
    const double timeOut = 3.0 + 6.0;  // "GO!" and the cut clock
    // Refused, the results would come at the time-out; rescued, the race rode on.
    EXPECT_GT(s.at("sim_seconds").get<double>(), timeOut + 5.0) << s.dump();
}

// A step timed after the run's end fails the run with one line naming it.
TEST_F(RaceCommand, AScriptStepPastTheEndFailsTheRun) {
    { std::ofstream(path("late.jsonl")) << "{\"t\": 1, \"key_down\": \"up\"}\n{\"t\": 50, \"key_up\": \"up\"}\n"; }
    const GameRun r = run("--level 0 --max-sim-seconds 5 --script " + path("late.jsonl"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("late.jsonl: line 2: the run ended before this step was due"), std::string::npos) << r.err;
}

}  // namespace
