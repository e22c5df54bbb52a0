#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"

namespace content {

// Triangles the track builder made for a node, in the node's local frame, kept for the
// renderer to upload and draw. A triangle (a, b, c) faces along cross(b - a, c - a), the
// side its normals point to; the renderer picks its front face to match.
class TrackMesh : public engine::Component {
public:
    std::vector<glm::vec3> positions;    // metres
    std::vector<glm::vec3> normals;      // unit, one per position
    std::vector<glm::vec4> colours;      // r g b a, 0..1, one per position
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace content
