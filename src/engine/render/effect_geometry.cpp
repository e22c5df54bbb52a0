/*
 * Turns particles and recorded trail points into world-space triangles that face the camera. Both
 * public functions work out the corners of one quad at a time and pass them to appendQuad, which
 * adds six vertices to the caller's vector. Nothing here clears that vector, so several effects
 * can be gathered in one.
 */
#include "engine/render/effect_geometry.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/node.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// The corners must run in order round the quad, since the two triangles share the diagonal from
// q[0] to q[2].
void appendQuad(const EffectVertex (&q)[4], std::vector<EffectVertex>& out) {
    for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(q[k]);
}

}  // namespace

void appendParticleQuads(const ParticleSystem& ps, const glm::vec3& right, const glm::vec3& up,
                         std::vector<EffectVertex>& out) {
    const glm::mat4& toWorld = ps.node().localToWorldMatrix();
    for (const ParticleSystem::Particle& p : ps.particles()) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Half the edge length, scaled linearly with age: size 0.2, endSizeScale 3 and t 0.5 give
        // 0.2.
        const float half = 0.5f * p.size * (1.0f + (ps.endSizeScale - 1.0f) * t);
        glm::vec4 c = p.color;
        if (ps.fadeOut) c.a *= 1.0f - t;
        const glm::vec3 at = ps.worldSpace ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        const glm::vec3 r = right * half, u = up * half;
        appendQuad(
            {{at - r - u, c, {-1, -1}}, {at + r - u, c, {1, -1}}, {at + r + u, c, {1, 1}}, {at - r + u, c, {-1, 1}}},
            out);
    }
}

void appendTrailStrip(const TrailRenderer& tr, double now, const glm::vec3& cameraPosition,
                      std::vector<EffectVertex>& out) {
    std::vector<std::pair<glm::vec3, float>> pts;  // position, age 0 (head) .. 1 (oldest)
    pts.push_back({tr.node().position(), 0.0f});
    for (auto it = tr.points().rbegin(); it != tr.points().rend(); ++it) {
        // A point on top of the last kept one would make a segment without direction, which the
        // cross product below needs.
        if (glm::distance(it->position, pts.back().first) < 1e-4f) continue;
        const double age = (now - it->time) / std::max(static_cast<double>(tr.time), 1e-3);
        pts.push_back({it->position, std::clamp(static_cast<float>(age), 0.0f, 1.0f)});
    }
    if (pts.size() < 2) return;
    EffectVertex previous[2]{};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The direction at a point spans both its neighbours, which smooths bends; the two ends
        // use their single segment.
        const glm::vec3 a = pts[i == 0 ? 0 : i - 1].first, b = pts[i + 1 < pts.size() ? i + 1 : i].first;
        // Across the trail and across the line of sight, so the ribbon shows its face.
        glm::vec3 side = glm::cross(b - a, cameraPosition - pts[i].first);
        const float len = glm::length(side);
        // Looking straight along the trail leaves no sideways direction, so world up stands in and
        // avoids dividing by zero.
        side = len > 1e-6f ? side / len : glm::vec3(0, 1, 0);
        const float t = pts[i].second;
        const float halfWidth = 0.5f * (tr.startWidth + (tr.endWidth - tr.startWidth) * t);
        const glm::vec4 c = tr.startColor + (tr.endColor - tr.startColor) * t;
        const EffectVertex row[2] = {{pts[i].first - side * halfWidth, c, {t, -1}},
                                     {pts[i].first + side * halfWidth, c, {t, 1}}};
        // The new row goes in reversed so that the outline does not cross itself.
        if (i > 0) appendQuad({previous[0], previous[1], row[1], row[0]}, out);
        previous[0] = row[0];
        previous[1] = row[1];
    }
}

}  // namespace engine
