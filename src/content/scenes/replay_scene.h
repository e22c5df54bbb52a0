#pragma once

namespace engine {
class SceneBuild;
}

namespace content {

struct GameData;

// The "Replay" scene: the recorded level's track, every recorded rider as a puppet placed from
// the recording's pose samples (no physics), the race camera on the player's bike with its
// dashboard, and the playback screen (replay/replay_viewer.h). It plays the recording of the
// replay::PlaybackRequest in world.services(); without one it stays empty and says so.
void buildReplayScene(engine::SceneBuild& build, const GameData& data);

}  // namespace content
