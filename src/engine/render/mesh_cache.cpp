/*
 * Copies meshes into GL buffers and hands back what a draw call needs. get() compares the stored
 * owner and version with the mesh, and only on a difference checks the arrays, packs them into
 * interleaved vertices and uploads them. The mesh passed in must not be null. Entries hold their
 * mesh weakly, so GL objects of a dead mesh stay until sweep() or the destructor deletes them.
 */
#include "engine/render/mesh_cache.h"

#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/log.h"

namespace engine {
namespace {

// One interleaved vertex of 36 bytes; the attribute pointers in get() follow this layout.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::u8vec4 color;
    glm::vec2 uv;
};

// GL ignores zero names, so an entry that never reached an upload can be released too. The names
// are not reset, so the entry must not be used afterwards.
void release(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, g] : meshes_) release(g);
}

const GpuMesh* MeshCache::get(const MeshPtr& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // The same address can come back for a new mesh once the old one is gone.
    if (g.owner.lock() != mesh) {
        g.owner = mesh;
        // Mesh versions start at 1, so 0 forces an upload; GL objects already made are reused.
        g.version = 0;
        g.uploads = 0;
    }
    if (g.version == mesh->version()) return g.invalid || g.indexCount == 0 ? nullptr : &g;
    // Recorded before the checks, so a mesh that fails them is warned about once per version, not
    // on every call.
    g.version = mesh->version();
    g.invalid = false;
    if (mesh->arraysDropped()) {  // uploaded by another renderer, which then freed them
        g.invalid = true;
        log::warning("Renderer: mesh not drawn: its arrays were freed after another renderer's upload");
        return nullptr;
    }
    if (std::string bad = mesh->validate(); !bad.empty()) {
        g.invalid = true;
        log::warning("Renderer: mesh not drawn: ", bad);
        return nullptr;
    }
    const Mesh& m = *mesh;
    std::vector<MeshVertex> v(m.vertexCount());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].position = m.positions()[i];
        v[i].normal = m.normals().empty() ? glm::vec3(0, 1, 0) : m.normals()[i];
        const glm::vec4 c = m.colors().empty() ? glm::vec4(1.0f) : glm::clamp(m.colors()[i], 0.0f, 1.0f);
        // 0.5 becomes round(127.5) = 128, which the normalised attribute reads back as 128 / 255,
        // about 0.502.
        v[i].color = glm::u8vec4(glm::round(c * 255.0f));
        v[i].uv = m.uvs().empty() ? glm::vec2(0.0f) : m.uvs()[i];
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    } else {
        // The vertex array brings back the index buffer and attribute layout, but not the
        // GL_ARRAY_BUFFER binding, which glBufferData below needs.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // A mesh that changes after its first upload is a dynamic one (skid marks); tell the driver.
    const GLenum usage = g.uploads > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), usage);
    // 16-bit indices where they reach every vertex: half the index buffer the driver keeps.
    if (m.vertexCount() <= 65536) {
        // validate() has shown that each index is below the vertex count, so the largest possible
        // here is 65535 and none is cut short.
        const std::vector<std::uint16_t> shortIndices(m.indices().begin(), m.indices().end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(std::uint16_t)),
                     shortIndices.data(), usage);
        g.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)),
                     m.indices().data(), usage);
        g.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    // Must be read before dropArrays() below empties the indices.
    g.indexCount = static_cast<GLsizei>(m.indices().size());
    ++g.uploads;
    if (mesh->dropsArraysOnceUploaded()) mesh->dropArrays();
    return g.indexCount == 0 ? nullptr : &g;
}

void MeshCache::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            // Pointers get() returned for this mesh end with its entry; those to other entries
            // stay valid.
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
