/*
 * Keeps a mesh's derived data in step with its arrays: smooth normals, a box worked out on demand
 * and a consistency check. Edits go through changed(), which moves the version and marks the box
 * stale. dropArrays() bypasses it, so the counts and box it saves stay readable once the arrays
 * are gone.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/log.h"

namespace engine {

void Mesh::clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
    changed();
}

void Mesh::dropArrays() {
    if (arraysDropped_) return;
    bounds();  // worked out while the positions are here
    droppedVertices_ = positions_.size();
    droppedTriangles_ = indices_.size() / 3;
    // Swapped with empty vectors: clear() would keep the capacity.
    std::vector<glm::vec3>().swap(positions_);
    std::vector<glm::vec3>().swap(normals_);
    std::vector<glm::vec4>().swap(colors_);
    std::vector<glm::vec2>().swap(uvs_);
    std::vector<std::uint32_t>().swap(indices_);
    arraysDropped_ = true;
}

void Mesh::recalculateNormals() {
    std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
        const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        // The cross product is twice as long as the triangle's area, so adding it unscaled gives
        // the area weighting: a triangle of area 2 pulls with length 4, one of area 0.5 with
        // length 1.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (glm::vec3& v : n) {
        const float len = glm::length(v);
        // A vertex in no triangle, or one whose faces cancel out, has no direction to scale; it
        // points up.
        v = len > 1e-12f ? v / len : glm::vec3(0, 1, 0);
    }
    setNormals(std::move(n));
}

// Makes one colour per position held now, so positions must be set first.
void Mesh::setColor(const glm::vec4& rgba) { setColors(std::vector<glm::vec4>(positions_.size(), rgba)); }

const Mesh::Bounds& Mesh::bounds() const {
    if (boundsDirty_) {
        boundsDirty_ = false;
        bounds_ = {};
        if (!positions_.empty()) {
            // Starts from a real point, not the zero box: x values of 5 and 8 must give a minimum
            // of 5, not 0.
            bounds_.min = bounds_.max = positions_.front();
            for (const glm::vec3& p : positions_) {
                bounds_.min = glm::min(bounds_.min, p);
                bounds_.max = glm::max(bounds_.max, p);
            }
        }
    }
    return bounds_;
}

std::string Mesh::validate() const {
    const std::size_t n = positions_.size();
    const auto sizeCheck = [n](const char* what, std::size_t size) -> std::string {
        // An absent array passes; 12 normals for 24 positions do not.
        if (size == 0 || size == n) return {};
        return log::concat(size, " ", what, " for ", n, " positions");
    };
    for (std::string e :
         {sizeCheck("normals", normals_.size()), sizeCheck("colours", colors_.size()), sizeCheck("uvs", uvs_.size())})
        if (!e.empty()) return e;
    if (indices_.size() % 3 != 0) return log::concat(indices_.size(), " indices is not a whole number of triangles");
    for (std::size_t i = 0; i < indices_.size(); ++i)
        if (indices_[i] >= n)
            return log::concat("index ", i, " of ", indices_.size(), " points at vertex ", indices_[i], " of ", n);
    return {};
}

}  // namespace engine
