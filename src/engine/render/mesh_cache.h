#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/mesh.h"

namespace engine {

// A mesh as uploaded: vertex array, buffers, and the mesh version they hold.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;  // GL_UNSIGNED_SHORT for a mesh of at most 65 536 vertices
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
    int uploads = 0;
    bool invalid = false;  // the arrays did not fit together at this version
};

// The GPU copies of meshes, keyed by the mesh. A copy is refreshed when the mesh's version
// moves and dropped by sweep() once the mesh is gone. Needs a current context.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Null when there is nothing to draw (no triangles, or arrays that do not fit).
    const GpuMesh* get(const MeshPtr& mesh);
    void sweep();

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace engine
