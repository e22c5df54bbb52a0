/*
 * Turns a list of coloured, textured quads into GL draw calls. build must succeed once, with a GL
 * context current, before draw is used; it makes the program, one vertex array with its buffers,
 * and a white texture. draw then uploads all the quads in one go, grows the shared index buffer
 * when needed, and walks the batches in list order, asking textureFor for each batch's texture.
 * The frame counter that draw advances is the clock by which textureFor marks textures as used and
 * sweep drops idle ones.
 */
#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "engine/bitmap.h"
#include "engine/render/shader_sources.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

// Interleaved layout of the vertex buffer; the attribute setup in build reads these fields by
// offset, so the two must change together.
struct UiGpuVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

constexpr long kTextureIdleFrames = 300;  // about five seconds at 60 Hz

}  // namespace

// Needs the GL context still current, since it deletes GL objects.
UiRenderer::~UiRenderer() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::build(bool gles, std::string& error) {
    if (!program_.build("ui", gles, shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so draw gets the index buffer back just by binding
    // the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiGpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiGpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiGpuVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiGpuVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Without mipmaps the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Finds or creates the cache entry by bitmap id and uploads only when it is new or its version
// differs. The swizzle is set at creation alone, so an id must keep its kind, coverage or RGBA.
GLuint UiRenderer::textureFor(const Bitmap* bitmap) {
    if (!bitmap || !bitmap->isValid()) return white_;
    Texture& t = textures_[bitmap->id()];
    t.lastUsed = frame_;
    // The id test matters because a new entry starts at version 0, which could equal the bitmap's
    // own.
    if (t.id && t.version == bitmap->version()) return t.id;
    if (!t.id) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (bitmap->isCoverage()) {
            // One channel on the GPU too, sampled as white with that alpha as RGBA would be
            // (one swizzle at a time: GLES 3.0 has no SWIZZLE_RGBA).
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, t.id);
    }
    // Rows go up top row first, so uv (0, 0) is the picture's top-left as UiVertex says.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage rows are one byte per pixel: with GL's default alignment of 4, a 5-pixel row would
    // be read as 8 bytes.
    if (bitmap->isCoverage())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bitmap->width(), bitmap->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     bitmap->pixels().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap->width(), bitmap->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bitmap->pixels().data());
    t.version = bitmap->version();
    return t.id;
}

// Runs every 60th frame, so a texture goes 301 to 360 frames after its last use.
void UiRenderer::sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kTextureIdleFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

int UiRenderer::draw(const UiDrawList& list, glm::ivec2 targetSize) {
    // Counted even for an empty list, so unused textures keep ageing.
    ++frame_;
    if (frame_ % 60 == 0) sweep();
    if (list.empty() || targetSize.x <= 0 || targetSize.y <= 0) return 0;
    const glm::vec2 layout =
        list.screenSize().x > 0 && list.screenSize().y > 0 ? glm::vec2(list.screenSize()) : glm::vec2(targetSize);
    // Scales layout units to target pixels; a 1280-wide layout on a 640-wide target gives 0.5.
    const glm::vec2 toTarget = glm::vec2(targetSize) / layout;

    std::vector<UiGpuVertex> vertices;
    vertices.reserve(list.quads().size() * 4);
    for (const UiQuad& q : list.quads())
        for (const UiVertex& c : q.corners) vertices.push_back({c.position, c.uv, q.colour});
    const std::size_t quads = list.quads().size();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiGpuVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    if (quads > indexCapacity_) {
        // At least doubles, so a slowly growing list seldom rebuilds it: capacity 100 and 101
        // quads give 200.
        indexCapacity_ = std::max(quads, indexCapacity_ * 2);
        std::vector<std::uint32_t> idx;
        idx.reserve(indexCapacity_ * 6);
        // Two triangles share the diagonal from corner 0 to corner 2; quad 1 becomes 4, 5, 6, 4,
        // 6, 7.
        for (std::uint32_t i = 0; i < indexCapacity_; ++i)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(i * 4 + k);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uScreen", layout);
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);

    int calls = 0;
    for (const UiDrawBatch& b : list.batches()) {
        if (b.clip >= 0 && static_cast<std::size_t>(b.clip) < list.clips().size()) {
            const UiClipRect& r = list.clips()[static_cast<std::size_t>(b.clip)];
            // Rounds outwards so partly covered edge pixels are kept: 50.5 to 150.5 becomes 50 to
            // 151.
            const glm::vec2 lo = glm::floor(r.min * toTarget), hi = glm::ceil(r.max * toTarget);
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom.
            glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(static_cast<float>(targetSize.y) - hi.y),
                      static_cast<GLsizei>(hi.x - lo.x), static_cast<GLsizei>(hi.y - lo.y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, textureFor(b.texture));
        // The last argument is a byte offset into the index buffer: first quad 10 starts at 10 * 6
        // * 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
        ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine
