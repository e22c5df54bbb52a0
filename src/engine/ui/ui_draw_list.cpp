/*
 * Collects the UI's rectangles in call order and cuts the finished list into runs that a renderer
 * can draw in one call each.
 */
#include "engine/ui/ui_draw_list.h"

namespace engine {

void UiDrawList::addRect(glm::vec2 min, glm::vec2 max, glm::vec4 colour, const Bitmap* texture, int clip,
                         glm::vec2 uvMin, glm::vec2 uvMax) {
    UiQuad q;
    q.corners[0] = {{min.x, min.y}, {uvMin.x, uvMin.y}};
    q.corners[1] = {{max.x, min.y}, {uvMax.x, uvMin.y}};
    q.corners[2] = {{max.x, max.y}, {uvMax.x, uvMax.y}};
    q.corners[3] = {{min.x, max.y}, {uvMin.x, uvMax.y}};
    q.colour = colour;
    q.texture = texture;
    q.clip = clip;
    quads_.push_back(q);
}

std::vector<UiDrawBatch> UiDrawList::batches() const {
    std::vector<UiDrawBatch> out;
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const UiQuad& q = quads_[i];
        // Looks at the last batch alone, since joining an earlier one would change which quad
        // covers which: textures A, A, B, A under one clip give runs of 2, 1 and 1.
        if (!out.empty() && out.back().texture == q.texture && out.back().clip == q.clip) {
            ++out.back().quadCount;
        } else {
            out.push_back({q.texture, q.clip, i, 1});
        }
    }
    return out;
}

}  // namespace engine
