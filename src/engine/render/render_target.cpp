/*
 * Creates, resizes and frees the textures and the framebuffer that make up an offscreen target.
 * ensure() can be called every frame: it returns at once while the size is unchanged and otherwise
 * releases everything and builds it anew, so the old picture is lost. After a rebuild the new
 * framebuffer and texture stay bound, so callers bind what they need afterwards.
 */
#include "engine/render/render_target.h"

#include "engine/log.h"

namespace engine {

// Zeroing the names makes a second call do nothing, so it may run both by hand and from the
// destructor.
void RenderTarget::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) {
        // A texture and a renderbuffer need different delete calls, and the name alone does not
        // tell which it is.
        if (depthIsTexture)
            glDeleteTextures(1, &depth);
        else
            glDeleteRenderbuffers(1, &depth);
    }
    fbo = color = depth = 0;
    size = {0, 0};
}

// Only the size is compared; withDepth counts when the target is built. Both sides of want must be
// above 0.
void RenderTarget::ensure(glm::ivec2 want, Depth withDepth) {
    if (fbo && size == want) return;
    release();
    size = want;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, want.x, want.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    // Set after release(), which still needs the old value to free the old depth.
    depthIsTexture = withDepth == Depth::Texture;
    if (withDepth == Depth::Buffer) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, want.x, want.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else if (withDepth == Depth::Texture) {
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, want.x, want.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Depth textures filter only with NEAREST on GLES 3.0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    }
    // Only logged. The size is already stored, so the message does not repeat each frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("Renderer: framebuffer of ", want.x, " x ", want.y, " is incomplete");
}

}  // namespace engine
