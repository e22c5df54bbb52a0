#pragma once

#include <array>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// The six planes of a view-projection matrix (OpenGL clip space), for culling whole meshes
// by their bounding spheres.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the sphere lies wholly outside one plane.
    bool intersectsSphere(const glm::vec3& center, float radius) const;
    // The same for a box: its centre and its three half-edge vectors (a mesh's bounds placed
    // in the world), which culls long thin meshes that a sphere would keep.
    bool intersectsBox(const glm::vec3& center, const glm::mat3& halfAxes) const;

private:
    std::array<glm::vec4, 6> planes_{};  // xyz inward normal, w offset; normalised
};

}  // namespace engine
