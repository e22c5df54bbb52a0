#pragma once

#include <functional>
#include <memory>

#include "replay/replay_file.h"

namespace content {
struct GameData;
}
namespace platform {
class KeyValueStore;
}

namespace app {

// How the replay command steers a run of the game: the recording whose intents ride the
// player's bike, who sees the samples and the finished recording of the re-simulation, and
// what goes into the run's own store before the race (the recorded upgrade levels).
struct ReplayRun {
    const replay::ReplayFile* feed = nullptr;
    std::function<void(const replay::PoseSample&)> sampled;
    std::function<void(replay::ReplayFile&&)> finished;
    std::function<void(platform::KeyValueStore&, const content::GameData&)> prepareStore;
    // Watching: the recording the playback scene shows; "back" then ends the game.
    std::shared_ptr<const replay::ReplayFile> watch;
};

}  // namespace app
