#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "replay/replay_file.h"

namespace replay {

// What the runner tells the race about recording, listed in world.services(): the header
// fields only the runner knows, where a finished recording goes, and, for a check of a
// replay, the recording whose intents ride the player's bike.
struct RecordingContext {
    std::string gameVersion;
    std::uint64_t seed = 0;
    bool autopilot = false;
    std::uint64_t dataHash = 0;
    std::map<std::string, std::uint64_t> dataFiles;
    std::function<std::string()> localTime;  // "YYYY-MM-DD HH:MM:SS"
    const ReplayFile* feed = nullptr;
    // Called once, in the frame the results come; may hand the file to another thread.
    std::function<void(ReplayFile&&)> finished;
    // The race last finished, for the results' replay button; set by `finished`'s owner.
    std::shared_ptr<const ReplayFile> last;
    // The command line's --ghost: ridden along instead of the level's best run.
    std::shared_ptr<const ReplayFile> ghost;
    // Called at every pose sample with the sample just taken (the check compares it).
    std::function<void(const PoseSample&)> sampled;
};

}  // namespace replay
