/*
 * Drops expired points from the front of the deque, where the oldest sit, then appends the node's
 * position once it lies far enough from the newest.
 */
#include "engine/render/trail_renderer.h"

#include <glm/geometric.hpp>

#include "engine/node.h"
#include "engine/time.h"

namespace engine {

void TrailRenderer::lateUpdate() {
    const double now = Component::time().time();
    while (!points_.empty() && now - points_.front().time > static_cast<double>(time)) points_.pop_front();
    if (!emitting) return;
    const glm::vec3 p = node().position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

}  // namespace engine
