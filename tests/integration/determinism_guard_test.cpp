#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "run_game.h"

// The determinism guard: whole seeded races, their --trace hashed and compared with the values
// kept in race_trace_hashes.txt. A change that moves the simulation fails here; when it moves
// it on purpose, put the new value in that file and say why in the commit.
namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// "name hex-hash" per line; '#' starts a comment.
std::map<std::string, std::string> keptHashes() {
    std::map<std::string, std::string> out;
    std::ifstream in(MOTOSTREET_TRACE_HASHES);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hash;
        if (fields >> name >> hash) out[name] = hash;
    }
    return out;
}

TEST(DeterminismGuard, SeededRacesKeepTheirTraceHashes) {
    const fs::path dir = fs::temp_directory_path() / ("motostreet-determinism-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto kept = keptHashes();
    struct Race {
        std::string name, args;
    };
    // A sprint and a checkpoint race, both ridden to the results by the autopilot against the
    // computer riders.
    const Race races[] = {
        {"level0-seed7", "--level 0 --seed 7"},
        {"level1-seed7", "--level 1 --seed 7"},
    };
    for (const Race& race : races) {
        const std::string trace = (dir / (race.name + ".jsonl")).string();
        fs::remove(dir / "store.db");
        const GameRun r = runGameBinary("--headless --autopilot --until results --store " + (dir / "store.db").string() +
                                            " --trace " + trace + " " + race.args,
                                        (dir / "stderr.txt").string());
        ASSERT_EQ(r.exitCode, 0) << race.name << "\n" << r.err;
        std::ifstream in(trace, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << race.name;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, fnv1a(bytes));
        const auto it = kept.find(race.name);
        EXPECT_TRUE(it != kept.end() && it->second == hex)
            << race.name << ": the trace hash is " << hex << ", the repository keeps "
            << (it == kept.end() ? std::string("none") : it->second)
            << ". If the simulation moved on purpose, write the new value into " << MOTOSTREET_TRACE_HASHES
            << " and give the reason in the commit.";
    }
    fs::remove_all(dir);
}

}  // namespace
