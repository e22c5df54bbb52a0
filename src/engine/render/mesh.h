#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Triangles in the game's frame (left-handed, y up, z forward). A triangle's front is the
// side from which its corners run clockwise; the renderer culls the other side unless the
// material is two-sided. Normals, colours and uvs are optional per mesh, but when present
// they have one entry per position; missing colours read white, missing normals read up.
//
// Any mutable access bumps version(), so a mesh rebuilt every frame from arrays (skid marks)
// is uploaded again, and a static one only once. Share meshes with std::shared_ptr: a bike
// model used four times is uploaded once.
class Mesh {
public:
    struct Bounds {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        glm::vec3 center() const { return (min + max) * 0.5f; }
        glm::vec3 extents() const { return (max - min) * 0.5f; }
    };

    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }  // RGBA 0..1
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }  // 3 per triangle

    void setPositions(std::vector<glm::vec3> p) {
        positions_ = std::move(p);
        changed();
    }
    void setNormals(std::vector<glm::vec3> n) {
        normals_ = std::move(n);
        changed();
    }
    void setColors(std::vector<glm::vec4> c) {
        colors_ = std::move(c);
        changed();
    }
    void setUvs(std::vector<glm::vec2> uv) {
        uvs_ = std::move(uv);
        changed();
    }
    void setIndices(std::vector<std::uint32_t> i) {
        indices_ = std::move(i);
        changed();
    }
    // For rebuilding in place without reallocating; each call counts as a change.
    std::vector<glm::vec3>& editPositions() {
        changed();
        return positions_;
    }
    std::vector<glm::vec3>& editNormals() {
        changed();
        return normals_;
    }
    std::vector<glm::vec4>& editColors() {
        changed();
        return colors_;
    }
    std::vector<glm::vec2>& editUvs() {
        changed();
        return uvs_;
    }
    std::vector<std::uint32_t>& editIndices() {
        changed();
        return indices_;
    }
    void clear();

    // Flat per-triangle normals would need split vertices; this averages the normals of the
    // triangles that share a vertex (weighted by area).
    void recalculateNormals();
    void setColor(const glm::vec4& rgba);  // every vertex

    std::size_t vertexCount() const { return arraysDropped_ ? droppedVertices_ : positions_.size(); }
    std::size_t triangleCount() const { return arraysDropped_ ? droppedTriangles_ : indices_.size() / 3; }

    // For a mesh nobody reads or edits once it is drawn (a track's scenery): the renderer
    // frees the arrays after uploading them, keeping the counts and the bounds; the GPU
    // copy is then the only one. Meshes keep their arrays unless asked. Editing a mesh
    // whose arrays went starts it again from what is set.
    void dropArraysOnceUploaded() { dropOnceUploaded_ = true; }
    bool dropsArraysOnceUploaded() const { return dropOnceUploaded_; }
    // Called by the renderer after the upload; the version stays, so nothing uploads again.
    void dropArrays();
    bool arraysDropped() const { return arraysDropped_; }
    std::uint64_t version() const { return version_; }
    // Axis-aligned box of the positions in the mesh's own frame (all zero when empty).
    const Bounds& bounds() const;
    // Empty when the arrays fit together; otherwise what is wrong, such as
    // "index 7 of 12 points at vertex 40 of 24".
    std::string validate() const;

private:
    void changed() {
        ++version_;
        boundsDirty_ = true;
        arraysDropped_ = false;
    }

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable bool boundsDirty_ = true;
    bool dropOnceUploaded_ = false;
    bool arraysDropped_ = false;
    std::size_t droppedVertices_ = 0;
    std::size_t droppedTriangles_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
