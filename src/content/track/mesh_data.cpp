/*
 * Builds coloured triangle meshes on the CPU from quads, oriented boxes and strips, then merges
 * them, cuts them into ground-plane cells or turns them into engine meshes. The shape builders go
 * through addVertex and addTriangle, which keep positions, colours and uvs in step but leave
 * normals alone. Normals are therefore filled in later, either by computeNormals or on a copy
 * inside toRenderMesh. A normals array whose length differs from the positions counts as missing,
 * both when rendering and when splitting.
 */
#include "content/track/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

namespace content {

std::uint32_t MeshData::addVertex(const glm::vec3& p, const glm::vec3& colour, const glm::vec2& uv) {
    positions.push_back(p);
    colours.emplace_back(colour, 1.0f);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

// The order of the corners decides the facing: the normal follows cross(b - a, c - a).
void MeshData::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

// Corners run in order round the quad, and it faces along cross(b - a, d - a). The uvs are in
// world units, so a texture keeps its scale on any size: a 4 by 2 quad gets (0,0), (4,0), (4,2)
// and (0,2).
void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& colour) {
    const float w = glm::distance(a, b), h = glm::distance(b, c);
    const std::uint32_t ia = addVertex(a, colour, {0.0f, 0.0f}), ib = addVertex(b, colour, {w, 0.0f}),
                        ic = addVertex(c, colour, {w, h}), id = addVertex(d, colour, {0.0f, h});
    addTriangle(ia, ib, id);
    addTriangle(id, ib, ic);
}

// Each face gets four vertices of its own, 24 in all, so computed normals stay flat instead of
// being averaged round the edges.
void MeshData::addBox(const OrientedBox& box) {
    const glm::vec3 h = box.size * 0.5f;
    const glm::vec3 local[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Corners in order round a face, listed so that cross(b - a, d - a) points out of the box.
    // `across` picks the box axis the face's u runs along (0 x, 2 z); -1 for top and bottom.
    const auto face = [&](int a, int b, int c, int d, int across, const glm::vec3& colour) {
        std::uint32_t ids[4];
        const int corners[4] = {a, b, c, d};
        for (int k = 0; k < 4; ++k) {
            const glm::vec3& l = local[corners[k]];
            const glm::vec3 p = box.centre + box.rotation * (l * h);
            // Side faces are mapped in world units, with v starting at baseHeight. A box 3 high
            // with baseHeight 6 spans v from 6 to 9 and so continues the pattern of one ending at
            // 6.
            const glm::vec2 uv = across < 0
                                     ? glm::vec2(0.0f)
                                     : glm::vec2((l[across] + 1.0f) * h[across], box.baseHeight + (l.y + 1.0f) * h.y);
            ids[k] = addVertex(p, colour, uv);
        }
        addTriangle(ids[0], ids[1], ids[3]);
        addTriangle(ids[3], ids[1], ids[2]);
    };
    face(3, 7, 6, 2, -1, box.colour * 0.85f);  // top (+y)
    face(0, 1, 5, 4, -1, box.colour);          // bottom (-y)
    face(4, 5, 6, 7, 0, box.colour);           // front (+z)
    face(0, 3, 2, 1, 0, box.colour);           // back (-z)
    face(1, 2, 6, 5, 2, box.colour);           // right (+x)
    face(0, 4, 7, 3, 2, box.colour);           // left (-x)
}

// Joins neighbouring rows of points into a surface. Every row needs as many points as the first,
// since the index arithmetic steps by that count, and rowColours and rowUvs must cover every row.
// Fewer than two rows add nothing.
void MeshData::addStrip(const std::vector<std::vector<glm::vec3>>& rows, const std::vector<glm::vec3>& rowColours,
                        bool closed, const std::vector<std::vector<glm::vec2>>* rowUvs) {
    if (rows.size() < 2) return;
    const std::size_t cols = rows.front().size();
    const std::uint32_t base = static_cast<std::uint32_t>(positions.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = 0; k < rows[i].size(); ++k)
            addVertex(rows[i][k], rowColours[i], rowUvs ? (*rowUvs)[i][k] : glm::vec2(0.0f));
    // A closed strip has one more segment, from the last row back to row 0: four rows give four
    // segments instead of three. The modulo below reuses row 0's vertices, so normals are smooth
    // across the join.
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

// The other mesh's indices are shifted by the vertex count taken before its vertices go in. If
// only one of the two has normals, the lengths no longer match and toRenderMesh computes them all
// afresh.
void MeshData::append(const MeshData& other) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::computeNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = positions[indices[t]];
        // Left unnormalised on purpose: its length is twice the triangle's area, so large
        // triangles weigh more in a shared vertex's normal.
        const glm::vec3 n = glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        for (int k = 0; k < 3; ++k) normals[indices[t + static_cast<std::size_t>(k)]] += n;
    }
    // Vertices used by no triangle, or only by degenerate ones, have a sum near zero; they get
    // straight up instead of a division by zero.
    for (glm::vec3& n : normals) n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0, 1, 0);
}

engine::Mesh MeshData::toRenderMesh() const {
    MeshData copy;
    const MeshData* source = this;
    // Complete normals are used as they are, even if positions were changed after they were
    // computed. Otherwise they are worked out on a copy, which keeps this method const.
    if (normals.size() != positions.size()) {
        copy = *this;
        copy.computeNormals();
        source = &copy;
    }
    engine::Mesh mesh;
    mesh.setPositions(source->positions);
    mesh.setNormals(source->normals);
    mesh.setColors(source->colours);
    if (source->uvs.size() == source->positions.size()) mesh.setUvs(source->uvs);
    mesh.setIndices(source->indices);
    return mesh;
}

std::vector<MeshData> MeshData::splitIntoCells(float cellSize) const { return splitIntoCells(cellSize, {}, cellSize); }

// Sorts whole triangles into square cells by their centre, without cutting them, so a part may
// reach past its cell's edge. Each fine area is (min x, min z, max x, max z), and triangles
// centred in one use fineSize. Both sizes must be above zero.
std::vector<MeshData> MeshData::splitIntoCells(float cellSize, const std::vector<glm::vec4>& fineAreas,
                                               float fineSize) const {
    const bool withNormals = normals.size() == positions.size();
    const bool withUvs = uvs.size() == positions.size();
    struct Part {
        MeshData mesh;
        std::map<std::uint32_t, std::uint32_t> remap;  // index in this mesh -> in the part
    };
    // Keyed by (fine or not, cell x, cell z); ordered, so the parts come out the same every time.
    std::map<std::tuple<bool, long, long>, Part> cells;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 centre = (positions[indices[t]] + positions[indices[t + 1]] + positions[indices[t + 2]]) / 3.0f;
        const bool fine = std::any_of(fineAreas.begin(), fineAreas.end(), [&](const glm::vec4& a) {
            return centre.x >= a.x && centre.z >= a.y && centre.x <= a.z && centre.z <= a.w;
        });
        const float size = fine ? fineSize : cellSize;
        // floor rather than a plain cast keeps cells equal across the origin: with size 50, x = -5
        // falls in cell -1 and x = 5 in cell 0.
        const std::tuple<bool, long, long> key{fine, static_cast<long>(std::floor(centre.x / size)),
                                               static_cast<long>(std::floor(centre.z / size))};
        Part& part = cells[key];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = indices[t + static_cast<std::size_t>(k)];
            // The part's current vertex count is the index a new vertex will get; for one already
            // copied, try_emplace keeps the earlier index. A vertex used in several cells is
            // copied into each.
            auto [it, fresh] = part.remap.try_emplace(i, static_cast<std::uint32_t>(part.mesh.positions.size()));
            if (fresh) {
                part.mesh.positions.push_back(positions[i]);
                part.mesh.colours.push_back(colours[i]);
                // Carrying over finished normals keeps the shading continuous where two parts
                // meet; computed per part, they would miss the neighbour's triangles.
                if (withNormals) part.mesh.normals.push_back(normals[i]);
                if (withUvs) part.mesh.uvs.push_back(uvs[i]);
            }
            part.mesh.indices.push_back(it->second);
        }
    }
    std::vector<MeshData> out;
    out.reserve(cells.size());
    // Cells exist only once a triangle lands in them, so no part is empty. Coarse parts come
    // before fine ones, as false sorts before true.
    for (auto& [key, part] : cells) out.push_back(std::move(part.mesh));
    return out;
}

}  // namespace content
