#pragma once

#include <memory>

namespace engine {
class Bitmap;
}

namespace content {

struct LevelDef;
class TrackLayout;

// A map of the level's track seen from above, drawn by the game: the whole centre line in
// grey, the stretch the level rides in gold, its start as a green dot and its finish as a
// white one. `size` pixels square, the line fitted inside with a margin.
std::shared_ptr<engine::Bitmap> levelPreview(const TrackLayout& layout, const LevelDef& level, int size);

}  // namespace content
