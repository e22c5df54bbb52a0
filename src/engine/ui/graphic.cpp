/*
 * Turns four points of a widget's local frame into a window-space quad, passing each through the
 * rectangle's transform and then toWindow(), and queues it with the context's current clip index.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/ui_draw_list.h"

namespace engine {

void UiBuildContext::addLocalQuad(const UiRect& rect, const std::array<glm::vec2, 4>& local,
                                  const std::array<glm::vec2, 4>& uv, glm::vec4 colour, const Bitmap* texture) {
    UiQuad q;
    for (std::size_t i = 0; i < 4; ++i) q.corners[i] = {toWindow(rect.toCanvasPoint(local[i])), uv[i]};
    q.colour = colour;
    q.texture = texture;
    q.clip = clip;
    list.add(q);
}

}  // namespace engine
