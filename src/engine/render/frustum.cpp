/*
 * Extracts the six clip planes once from a view-projection matrix, then tests spheres and boxes
 * against them, giving up at the first plane that has the whole shape behind it.
 */
#include "engine/render/frustum.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix combined as in Gribb and Hartmann's plane extraction.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Inside means -w <= x <= w, and likewise for y and z, so r3 + r0 is x + w >= 0: the left
    // plane, facing inward.
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes_) {
        const float len = glm::length(glm::vec3(p));
        // Scaling w along with the normal turns dot + w into a true distance, comparable with a
        // radius.
        if (len > 0.0f) p /= len;
    }
}

bool Frustum::intersectsSphere(const glm::vec3& c, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
}

bool Frustum::intersectsBox(const glm::vec3& c, const glm::mat3& axes) const {
    for (const glm::vec4& p : planes_) {
        const glm::vec3 n(p);
        // The farthest any corner gets from the centre along n.
        const float reach = std::abs(glm::dot(n, axes[0])) + std::abs(glm::dot(n, axes[1])) + std::abs(glm::dot(n, axes[2]));
        if (glm::dot(n, c) + p.w < -reach) return false;
    }
    return true;
}

}  // namespace engine
