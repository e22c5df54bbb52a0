#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace content {

// A box turned about its centre: buildings, props, barrier segments, obstacles.
struct OrientedBox {
    glm::vec3 centre{0.0f};  // metres, world
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{1.0f};  // metres, full edge lengths along the box's own x, y, z
    glm::vec3 colour{0.7f};
    // Height of the box's base above the street, metres (negative when sunk): where the
    // sides' uvs start, so storeys of a facade pattern begin at street level.
    float baseHeight = 0.0f;
};

// Triangles being put together for the renderer's meshes and, where they are solid, a
// MeshCollider. Nothing keeps them once those are made.
// A triangle (a, b, c) faces along cross(b - a, c - a), which is also the front the renderer
// draws. Uvs (one per position) feed the renderer's procedural patterns and are in metres
// unless a maker says otherwise.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t addVertex(const glm::vec3& p, const glm::vec3& colour, const glm::vec2& uv = glm::vec2(0.0f));
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Corners in order round the quad; it faces along cross(b - a, d - a). Own vertices, so
    // it is shaded flat and may carry its own colour. Uvs in metres along a-b and b-c.
    void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& colour);
    // Six outward faces. The four sides get uvs in metres across the face (u along it, v the
    // height above the street), the facade grid a window pattern reads; top and bottom get
    // uv 0, where that pattern draws nothing, and the top is a little darker.
    void addBox(const OrientedBox& box);
    // A strip of rows of equal length (row i + 1 follows row i along the line, each row runs
    // left to right), sharing vertices so it shades smoothly; `closed` joins the last row to
    // the first. With up as the rows' normal side, it faces up. rowUvs, when given, has one
    // uv per point.
    void addStrip(const std::vector<std::vector<glm::vec3>>& rows, const std::vector<glm::vec3>& rowColours,
                  bool closed, const std::vector<std::vector<glm::vec2>>* rowUvs = nullptr);
    void append(const MeshData& other);

    // Normals from the faces, averaged over shared vertices.
    void computeNormals();
    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    // A copy for the renderer (normals computed when missing).
    engine::Mesh toRenderMesh() const;
    // The triangles sorted into square cells of the ground plan (by their centres), one mesh
    // per cell that has any, so the renderer can leave out the parts of a long street that
    // are out of view.
    std::vector<MeshData> splitIntoCells(float cellSize) const;
    // The same, with triangles whose centre lies in one of `fineAreas` (ground-plan boxes:
    // min x, min z, max x, max z) sorted into cells of `fineSize` instead.
    std::vector<MeshData> splitIntoCells(float cellSize, const std::vector<glm::vec4>& fineAreas, float fineSize) const;
};

}  // namespace content
