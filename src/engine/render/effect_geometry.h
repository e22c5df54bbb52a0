#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class ParticleSystem;
class TrailRenderer;

// A corner of camera-facing effect geometry, in world space. uv runs -1..1 across a
// particle's billboard; for a trail, x is the age along it (0 at the node) and y -1..1
// across it.
struct EffectVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
};

// Two triangles per particle, facing the camera (its world right and up), sized and faded
// by age.
void appendParticleQuads(const ParticleSystem& system, const glm::vec3& cameraRight, const glm::vec3& cameraUp,
                         std::vector<EffectVertex>& out);
// A strip from the node's current position back through the recorded points, turned to face
// the camera, narrowing and fading from start to end width and colour. Nothing for fewer
// than two distinct positions.
void appendTrailStrip(const TrailRenderer& trail, double now, const glm::vec3& cameraPosition,
                      std::vector<EffectVertex>& out);

}  // namespace engine
