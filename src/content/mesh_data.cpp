/*
 * Gathers coloured triangles in parallel arrays, where one index names a vertex's position, colour
 * and, later, normal. The shape methods go through addVertex and addTriangle, and the order of a
 * triangle's corners decides which way it faces. moveInto comes last, since it derives the normals
 * and gives the arrays away.
 */
#include "content/mesh_data.h"

#include <glm/geometric.hpp>

#include "content/track_mesh.h"

namespace content {

std::uint32_t MeshData::addVertex(const glm::vec3& p, const glm::vec3& colour) {
    positions.push_back(p);
    colours.emplace_back(colour, 1.0f);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshData::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& colour) {
    // The quad gets four vertices of its own even where it touches another, so computeNormals
    // keeps it flat and box edges stay sharp.
    const std::uint32_t ia = addVertex(a, colour), ib = addVertex(b, colour), ic = addVertex(c, colour),
                        id = addVertex(d, colour);
    // Both triangles share the diagonal b-d and keep the winding a, b, c, d, so they face the same
    // way.
    addTriangle(ia, ib, id);
    addTriangle(id, ib, ic);
}

void MeshData::addBox(const OrientedBox& box) {
    const glm::vec3 h = box.size * 0.5f;
    auto corner = [&](float x, float y, float z) {
        return box.centre + box.rotation * glm::vec3(x * h.x, y * h.y, z * h.z);
    };
    // Each face listed so that cross(b - a, d - a) points out of the box.
    const glm::vec3 c[8] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1),
                            corner(-1, -1, 1),  corner(1, -1, 1),  corner(1, 1, 1),  corner(-1, 1, 1)};
    addQuad(c[3], c[7], c[6], c[2], box.colour);  // top (+y)
    addQuad(c[0], c[1], c[5], c[4], box.colour);  // bottom (-y)
    addQuad(c[4], c[5], c[6], c[7], box.colour);  // front (+z)
    addQuad(c[0], c[3], c[2], c[1], box.colour);  // back (-z)
    addQuad(c[1], c[2], c[6], c[5], box.colour);  // right (+x)
    addQuad(c[0], c[4], c[7], c[3], box.colour);  // left (-x)
}

void MeshData::addStrip(const std::vector<std::vector<glm::vec3>>& rows, const std::vector<glm::vec3>& rowColours,
                        bool closed) {
    if (rows.size() < 2) return;
    // Every row must be as long as the first, because a vertex is found at i * cols + k;
    // rowColours needs an entry per row.
    const std::size_t cols = rows.front().size();
    const std::uint32_t base = static_cast<std::uint32_t>(positions.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const glm::vec3& p : rows[i]) addVertex(p, rowColours[i]);
    // A closed strip has one more segment, back to the start: with 4 rows, i = 3 joins row (3 + 1)
    // % 4 = 0.
    const std::size_t segments = closed ? rows.size() : rows.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::uint32_t r0 = base + static_cast<std::uint32_t>(i * cols);
        const std::uint32_t r1 = base + static_cast<std::uint32_t>(((i + 1) % rows.size()) * cols);
        for (std::uint32_t k = 0; k + 1 < cols; ++k) {
            // Row i+1 lies ahead, column k+1 to the right: (here, ahead, right) faces up.
            addTriangle(r0 + k, r1 + k, r0 + k + 1);
            addTriangle(r0 + k + 1, r1 + k, r1 + k + 1);
        }
    }
}

void MeshData::append(const MeshData& other) {
    // Taken before the insert, while it still counts only this mesh: with 4 vertices here, the
    // other's index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::computeNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = positions[indices[t]];
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more at shared vertices.
        const glm::vec3 n = glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        for (int k = 0; k < 3; ++k) normals[indices[t + static_cast<std::size_t>(k)]] += n;
    }
    // A vertex without a usable sum, such as one in no triangle, points up instead of being
    // divided by zero.
    for (glm::vec3& n : normals) n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0, 1, 0);
}

void MeshData::moveInto(TrackMesh& mesh) {
    // Has to run before the moves, as it reads positions and indices.
    computeNormals();
    mesh.positions = std::move(positions);
    mesh.normals = std::move(normals);
    mesh.colours = std::move(colours);
    mesh.indices = std::move(indices);
}

}  // namespace content
