#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "bike/bike_intent.h"

namespace replay {

// Everything a recorded race holds (docs/replays.md). The player's intents ride a
// re-simulation; the pose samples play the race back without one.
struct ReplayHeader {
    int formatVersion = 0;
    std::string gameVersion;
    int level = 0;
    int bike = 0;
    int skin = 0;
    std::array<int, 3> upgrades{0, 0, 0};  // engine, brakes, tyres levels of the raced bike
    std::uint64_t seed = 0;
    bool autopilot = false;  // the player's bike rode itself (its intents are the driver's)
    // A hash of every file of the data folder together and one per file ("levels.json",
    // "tracks/city.json"), so a mismatch can be named.
    std::uint64_t dataHash = 0;
    std::map<std::string, std::uint64_t> dataFiles;
    std::string date;  // local time of the recording, "YYYY-MM-DD HH:MM:SS"
    bool checkpointRace = false;
    std::vector<std::string> riders;  // node names: the player's bike first, then the computer riders
    int poseEvery = 5;                // physics steps between two pose samples
    float stepSeconds = 0.02f;
};

// One bike and its rider at one sample.
struct BikePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::quat body{1, 0, 0, 0};  // the visual body's lean and wheelie, local to the bike
    glm::vec3 rider{0.0f};       // the rider's hips, world
    glm::quat riderRotation{1, 0, 0, 0};
    float speed = 0.0f;  // bike speed units
    bool crash = false;
    bool riderOff = false;  // thrown off: the rider is away from the seat
};

// What the player's dashboard and the race HUD showed at a sample.
struct HudSample {
    float clock = 0.0f;  // the race clock (elapsed or left)
    int rank = 0;
    float rpm = 0.0f;
    int gear = 0;
    bool neutral = false;
    float boost = 0.0f;  // reserve 0 .. 100
    int checkpoints = 0;
    bool begun = false;  // after "GO!"
};

struct PoseSample {
    std::uint32_t step = 0;  // the player's bike's step count when taken
    HudSample hud;
    std::vector<BikePose> bikes;  // in header.riders order
};

// Elapsed seconds from "GO!" at a split point: each checkpoint of a checkpoint race, each
// quarter of a sprint (the last one the finish).
struct ReplayResult {
    bool finished = false;  // the results came
    float passedTime = 0.0f;
    int rank = 0;
    bool won = false;
    float raceSeconds = 0.0f;  // from "GO!" to the results
    std::uint32_t steps = 0;
    std::vector<glm::vec3> finalPositions;  // header.riders order
    std::vector<float> splits;
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<BikeIntent> intents;  // one per step of the player's bike
    std::vector<PoseSample> poses;
    ReplayResult result;

    // The sample at or before `step` and the next one with the share between them; empty
    // replays give null.
    struct Between {
        const PoseSample* before = nullptr;
        const PoseSample* after = nullptr;
        float share = 0.0f;
    };
    Between at(double step) const;
};

// The format written. Format 1 (before "back to the road") is still read: its steps never
// ask for it.
constexpr int kReplayFormatVersion = 2;
constexpr int kOldestReplayFormat = 1;

}  // namespace replay
