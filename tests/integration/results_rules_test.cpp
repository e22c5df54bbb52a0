#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "career/achievements.h"
#include "content/scenes/game_scenes.h"
#include "run_game.h"

// From a fresh store the autopilot races the first sprint and the first checkpoint level to
// the results; the store must then hold what the results rules pay and record, read against
// the summary of the same run.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct RaceOutcome {
    Json summary;
    Json store;
};

class ResultsRules : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("motostreet-results-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        auto data = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
        ASSERT_TRUE(data.isValid()) << data.error;
        levels_ = data->race.levels.levels;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Races one level; stdout holds the summary line, then the store line.
    RaceOutcome race(int level) {
        const GameRun run = runGameBinary(
            "--headless --seed 1 --autopilot --until results --summary --dump-store "
            "--level " +
                std::to_string(level) + " --store " + path("store.db"),
            path("stderr.txt"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::istringstream lines(run.out);
        std::string summary, store;
        std::getline(lines, summary);
        std::getline(lines, store);
        RaceOutcome out{Json::parse(summary, nullptr, false), Json::parse(store, nullptr, false)};
        EXPECT_FALSE(out.summary.is_discarded()) << run.out;
        EXPECT_FALSE(out.store.is_discarded()) << run.out;
        return out;
    }

    static int intKey(const Json& store, const std::string& key) { return store.value(key, 0); }
    static double floatKey(const Json& store, const std::string& key) { return store.value(key, 0.0); }

    std::vector<content::LevelDef> levels_;

private:
    fs::path dir_;
};

// What a race adds to the career counters and achievement flags, shared by both kinds.
void expectCareer(const Json& s, const Json& before, const Json& after) {
    const bool won = s.at("won").get<bool>();
    const bool clean = s.at("crashes").get<int>() == 0;
    const int noCrashBefore = before.value("PL_NO_CRASH", 0);
    EXPECT_EQ(after.value("PL_NO_CRASH", 0), noCrashBefore + (won && clean ? 1 : 0)) << s.dump();
    if (won && clean) {
        EXPECT_EQ(after.value("PL_SC", 0), 1) << s.dump();
    }
}

TEST_F(ResultsRules, SprintThenCheckpointRaceFromAFreshStore) {
    // Level 0, a sprint.
    const RaceOutcome sprint = race(0);
    const Json& s = sprint.summary;
    const Json& st = sprint.store;
    ASSERT_TRUE(s.at("finished").get<bool>()) << s.dump();
    EXPECT_EQ(s.at("race_kind"), "sprint");
    const int rank = s.at("rank");
    const content::LevelDef& l0 = levels_[0];
    const int rewardByRank[] = {0, l0.reward1, l0.reward2, l0.reward3, 0};
    ASSERT_TRUE(rank >= 1 && rank <= 4) << s.dump();
    const int reward = rewardByRank[rank];
    const int starsByRank[] = {0, 3, 2, 1, 0};
    EXPECT_EQ(s.at("won").get<bool>(), rank <= 3);
    EXPECT_EQ(s.at("reward").get<int>(), reward);
    const int bonus = std::min(
        static_cast<int>(s.at("total_air_time").get<float>() * 50.0f + s.at("total_ms_time").get<float>() * 20.0f),
        reward);
    EXPECT_EQ(s.at("bonus").get<int>(), bonus);
    EXPECT_EQ(s.at("total").get<int>(), reward + bonus);
    EXPECT_EQ(intKey(st, "PL_Money"), reward + bonus) << st.dump();
    EXPECT_EQ(s.at("stars").get<int>(), starsByRank[rank]);
    EXPECT_EQ(intKey(st, "LV0_Stars"), starsByRank[rank]);
    EXPECT_FLOAT_EQ(floatKey(st, "LV0_BT"), s.at("passed_time").get<float>());
    EXPECT_FLOAT_EQ(s.at("race_seconds").get<float>(), s.at("passed_time").get<float>());
    EXPECT_EQ(intKey(st, "LV1_UL"), rank <= 3 ? 1 : 0);
    EXPECT_EQ(intKey(st, "PL_FIRST"), rank == 1 ? 1 : 0);
    EXPECT_EQ(intKey(st, "PL_GSG"), 1);  // the first level earns it at any place
    expectCareer(s, Json::object(), st);

    // Level 1, a checkpoint race, on the same store.
    const RaceOutcome cp = race(1);
    const Json& c = cp.summary;
    const Json& ct = cp.store;
    ASSERT_TRUE(c.at("finished").get<bool>()) << c.dump();
    EXPECT_EQ(c.at("race_kind"), "checkpoint");
    const content::LevelDef& l1 = levels_[1];
    const float left = c.at("passed_time").get<float>();
    const bool cpWon = left > 0.0f;
    EXPECT_EQ(c.at("won").get<bool>(), cpWon);
    int cpStars = 0, cpReward = 0;
    if (cpWon) {
        cpStars = 1;
        cpReward = l1.reward3;
        if (left >= l1.stars2Time) cpStars = 2, cpReward = l1.reward2;
        if (left >= l1.stars3Time) cpStars += 1, cpReward = l1.reward1;
    }
    EXPECT_EQ(c.at("stars").get<int>(), cpStars);
    EXPECT_EQ(c.at("reward").get<int>(), cpReward);
    EXPECT_LE(c.at("bonus").get<int>(), cpReward);
    EXPECT_EQ(c.at("total").get<int>(), cpReward + c.at("bonus").get<int>());
    EXPECT_EQ(intKey(ct, "PL_Money"), intKey(st, "PL_Money") + c.at("total").get<int>()) << ct.dump();
    if (cpWon) {
        EXPECT_EQ(intKey(ct, "LV1_Stars"), cpStars);
    }
    // A won checkpoint race keeps its seconds from "GO!", not the clock's seconds left.
    EXPECT_FLOAT_EQ(floatKey(ct, "LV1_BT"), cpWon ? c.at("race_seconds").get<float>() : 0.0f);
    if (cpWon) {
        EXPECT_GT(c.at("race_seconds").get<float>(), left);
    }
    EXPECT_EQ(intKey(ct, "LV2_UL"), cpWon ? 1 : 0);
    EXPECT_EQ(intKey(ct, "PL_FIRST"), intKey(st, "PL_FIRST"));  // no places in a checkpoint race
    expectCareer(c, st, ct);

    // The shipped data has the starter bike win at least one of these two races without a
    // crash, so STREET CHAMP must be earned by now.
    EXPECT_EQ(intKey(ct, "PL_SC"), 1) << s.dump() << "\n" << c.dump();

    // Level 0 again: GET SET GO! and STREET CHAMP stay earned once; the record of the game
    // service (signed in at the start of a race started on its own) holds one report of each.
    const RaceOutcome again = race(0);
    EXPECT_EQ(intKey(again.store, "PL_GSG"), 1);
    EXPECT_EQ(intKey(again.store, "PL_SC"), 1);
    std::ifstream record(path("store.achievements.jsonl"));
    int gsg = 0, sc = 0;
    for (std::string line; std::getline(record, line);) {
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.is_discarded()) continue;
        gsg += entry.value("id", "") == achievements::getSetGo.id;
        sc += entry.value("id", "") == achievements::streetChamp.id;
    }
    EXPECT_EQ(gsg, 1);
    EXPECT_EQ(sc, 1);
}

}  // namespace

// Level 21 starts four nodes after its closed track's seam: a bike turned round at "GO!" and
// ridden back over the start line meets the track's highest nodes. Counted as progress, they
// finished and won the checkpoint race in under five seconds (2 stars, 2500 coins).
TEST_F(ResultsRules, RidingBackOverTheStartOfAClosedTrackFinishesNothing) {
    std::ofstream(path("back.jsonl")) << R"({"t": 3.2, "key_down": "up"}
{"t": 3.2, "key_down": "left"}
{"t": 6.0, "key_up": "left"}
)";
    const GameRun run = runGameBinary("--headless --seed 1 --summary --level 21 --max-sim-seconds 12 --script " +
                                          path("back.jsonl") + " --store " + path("store.db"),
                                      path("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json summary = Json::parse(run.out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.out;
    EXPECT_FALSE(summary.at("finished").get<bool>()) << summary.dump();
    EXPECT_FALSE(summary.at("won").get<bool>());
}

// The grid of --riders: one rider and the largest grid both race level 0 to the results, the
// summary and the trace name every rider, and no two bikes line up on the same spot.
TEST_F(ResultsRules, GridsOfOneAndThirtyTwoRidersRaceToTheResults) {
    for (const int riders : {1, 32}) {
        SCOPED_TRACE(std::to_string(riders) + " riders");
        fs::remove(path("store.db"));
        const std::string trace = path("trace.jsonl");
        const GameRun run = runGameBinary("--headless --seed 1 --autopilot --until results --summary --level 0 "
                                          "--riders " + std::to_string(riders) + " --trace " + trace +
                                              " --store " + path("store.db"),
                                          path("stderr.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json summary = Json::parse(run.out, nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << run.out;
        EXPECT_TRUE(summary.at("finished").get<bool>());
        ASSERT_EQ(summary.at("opponents").size(), static_cast<std::size_t>(riders));
        for (const Json& o : summary.at("opponents")) EXPECT_FALSE(o.at("name").get<std::string>().empty());
        const int rank = summary.at("rank").get<int>();
        EXPECT_GE(rank, 1);
        EXPECT_LE(rank, riders + 1);
        EXPECT_EQ(run.err.find("progress markers"), std::string::npos) << run.err;

        std::ifstream in(trace);
        std::string first;
        ASSERT_TRUE(std::getline(in, first));
        const Json bikes = Json::parse(first).at("bikes");
        ASSERT_EQ(bikes.size(), static_cast<std::size_t>(riders + 1));
        for (std::size_t a = 0; a < bikes.size(); ++a)
            for (std::size_t b = a + 1; b < bikes.size(); ++b) {
                const double dx = bikes[a].at("x").get<double>() - bikes[b].at("x").get<double>();
                const double dz = bikes[a].at("z").get<double>() - bikes[b].at("z").get<double>();
                EXPECT_GT(std::hypot(dx, dz), 1.5) << "bikes " << a << " and " << b << " start together";
            }
    }
}
