#pragma once

namespace engine {
class Button;
class Node;
class Text;
class World;
}  // namespace engine
namespace replay {
class ReplayViewer;
}

namespace content {

// The playback screen over a replayed race: a title, the race clock and rank as the HUD had
// them, and a control bar (pause, slower, speed, faster, the seek bar with the position, back)
// with a line of key hints. The viewer's texts and buttons are wired to `viewer`.
engine::Node* buildReplayScreen(engine::World& world, replay::ReplayViewer& viewer);

}  // namespace content
