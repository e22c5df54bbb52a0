#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace engine {

// An offscreen framebuffer: an RGBA8 colour texture and, if asked, a depth attachment.
struct RenderTarget {
    enum class Depth {
        None,
        Buffer,   // depth test only
        Texture,  // sampled afterwards (depth of field)
    };

    GLuint fbo = 0, color = 0, depth = 0;
    bool depthIsTexture = false;
    glm::ivec2 size{0};

    RenderTarget() = default;
    ~RenderTarget() { release(); }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the target when its size differs; needs a current context.
    void ensure(glm::ivec2 want, Depth withDepth);
    void release();
};

}  // namespace engine
