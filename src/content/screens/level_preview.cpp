/*
 * Flattens the track's node centres onto the x-z plane, scales their bounding box into a square
 * bitmap and paints the lines as rows of overlapping discs. Pixels are overwritten, not blended,
 * so the drawing order decides what stays visible: the whole track, the level's stretch, the
 * finish, then the start.
 */
#include "content/screens/level_preview.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "content/loaders/level_table.h"
#include "content/track/track_layout.h"
#include "engine/bitmap.h"

namespace content {
namespace {

// A pixel is painted when its centre, half a pixel in from its corner, lies within the radius. The
// loops are clipped to the bitmap, so a disc may hang over the edge or miss it altogether.
void dot(engine::Bitmap& bmp, glm::vec2 at, float radius, glm::u8vec4 colour) {
    const int x0 = static_cast<int>(std::floor(at.x - radius)), x1 = static_cast<int>(std::ceil(at.x + radius));
    const int y0 = static_cast<int>(std::floor(at.y - radius)), y1 = static_cast<int>(std::ceil(at.y + radius));
    for (int y = std::max(y0, 0); y <= std::min(y1, bmp.height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, bmp.width() - 1); ++x)
            if (std::hypot(static_cast<float>(x) + 0.5f - at.x, static_cast<float>(y) + 0.5f - at.y) <= radius)
                bmp.setPixel(x, y, colour);
}

void line(engine::Bitmap& bmp, glm::vec2 a, glm::vec2 b, float radius, glm::u8vec4 colour) {
    // Discs sit at most one radius apart, which leaves no gaps: length 10 at radius 2 gives 5
    // steps and 6 discs. The lower bound of 1 keeps the division below valid when both ends
    // coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / std::max(radius, 0.5f))));
    for (int i = 0; i <= steps; ++i) dot(bmp, glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)), radius, colour);
}

}  // namespace

std::shared_ptr<engine::Bitmap> levelPreview(const TrackLayout& layout, const LevelDef& level, int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size, glm::u8vec4{18, 22, 34, 255});
    const auto& nodes = layout.nodes();
    // Callers get a plain background rather than null, and front() below is never called on an
    // empty list.
    if (nodes.size() < 2) return bmp;
    glm::vec2 lo(nodes.front().centre.x, nodes.front().centre.z), hi = lo;
    for (const auto& n : nodes) {
        lo = glm::min(lo, glm::vec2(n.centre.x, n.centre.z));
        hi = glm::max(hi, glm::vec2(n.centre.x, n.centre.z));
    }
    const float s = static_cast<float>(size);
    const float margin = 0.1f * s;
    // The longer side sets one scale for both axes, so the shape is not distorted; the 1.0f
    // prevents division by zero. At size 96, a track 200 by 100 gets 76.8 / 200 = 0.384.
    const float scale = (s - 2.0f * margin) / std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
    const glm::vec2 offset = 0.5f * (glm::vec2(s) - scale * (hi - lo));
    // Seen from above with +z (the track's forward) up the picture.
    const auto at = [&](std::size_t i) {
        const glm::vec2 p = (glm::vec2(nodes[i].centre.x, nodes[i].centre.z) - lo) * scale + offset;
        return glm::vec2(p.x, s - p.y);
    };
    const float width = std::max(1.0f, s / 90.0f);
    const std::size_t count = nodes.size();
    // A closed track has one more segment, from the last node back to the first through the modulo
    // below.
    const std::size_t segments = layout.data().closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) line(*bmp, at(i), at((i + 1) % count), width, {110, 118, 135, 255});
    // The level's points may come in either order or beyond the nodes: 12 and 4 on ten nodes
    // become 4 to 9.
    const std::size_t from = static_cast<std::size_t>(std::clamp(std::min(level.startPoint, level.endPoint), 0,
                                                                 static_cast<int>(count) - 1));
    const std::size_t to = static_cast<std::size_t>(std::clamp(std::max(level.startPoint, level.endPoint), 0,
                                                               static_cast<int>(count) - 1));
    for (std::size_t i = from; i < to; ++i) line(*bmp, at(i), at(i + 1), width * 1.6f, {245, 195, 50, 255});
    const auto start = static_cast<std::size_t>(std::clamp(level.startPoint, 0, static_cast<int>(count) - 1));
    const auto finish = static_cast<std::size_t>(std::clamp(level.endPoint, 0, static_cast<int>(count) - 1));
    dot(*bmp, at(finish), width * 3.2f, {245, 245, 245, 255});
    // Painted last, so green wins when start and finish share a node.
    dot(*bmp, at(start), width * 3.2f, {70, 220, 90, 255});
    return bmp;
}

}  // namespace content
