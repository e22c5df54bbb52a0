#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/render/gl_program.h"

namespace engine {

class Bitmap;
class UiDrawList;

// Draws a UiDrawList over the frame: one draw call per batch, textures uploaded from their
// bitmaps once per version and dropped when no list has used them for a while.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool build(bool gles, std::string& error);
    // Into the bound framebuffer of targetSize pixels; returns the draw calls made.
    int draw(const UiDrawList& list, glm::ivec2 targetSize);

private:
    struct Texture {
        GLuint id = 0;
        std::uint64_t version = 0;
        long lastUsed = 0;
    };
    GLuint textureFor(const Bitmap* bitmap);
    void sweep();

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint white_ = 0;
    std::size_t indexCapacity_ = 0;                        // quads the index buffer covers
    std::unordered_map<std::uint64_t, Texture> textures_;  // by Bitmap::id()
    long frame_ = 0;
};

}  // namespace engine
