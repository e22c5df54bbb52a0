/*
 * Creates the GL objects the renderer draws with, runs each frame as a fixed series of passes, and
 * hands finished pictures back as pixels or a PNG. Renderer::create builds an Impl; render() then
 * resets the statistics, picks the drawn size and calls renderFrame, whose passes share one
 * FrameView. A frame is drawn either into the `frame` target or straight into the window, and
 * lastFrameDirect and haveFrame remember which, so readFrame knows where its pixels are. Set-up,
 * drawing and destruction all need the GL context current.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader_sources.h"
#include "engine/world.h"

namespace engine {

// build() can stop at a failed shader before the arrays and buffers below exist, so each name is
// tested for 0 first.
Renderer::Impl::~Impl() {
    frame.release();
    scene.release();
    halfA.release();
    halfB.release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (fragmentQuery) glDeleteQueries(1, &fragmentQuery);
    if (effectVbo) glDeleteBuffers(1, &effectVbo);
    if (effectVao) glDeleteVertexArrays(1, &effectVao);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

// Run once, by create(). The first failure ends it with the reason in error, before the buffers
// and the shadow map are made.
bool Renderer::Impl::build(std::string& error) {
    // The richest and the plainest lit variants, so a shader that does not build is known at once.
    LitVariant richest;
    richest.pattern = ProceduralTexture::BuildingWindows;
    richest.shadows = true;
    richest.lights = shaders::kMaxLightsPerDraw;
    richest.fog = FogMode::Linear;
    richest.twoSided = true;
    LitVariant plainest;
    plainest.unlit = true;
    // lit.build hands back a message, stored in error before it is tested; an empty one lets the
    // loop go on.
    for (const LitVariant& v : {richest, plainest})
        if (error = lit.build(v, gles); !error.empty()) return false;
    // The chain stops at the first program that fails, so a later build cannot overwrite its
    // message. Sky, blur and composite share kSkyVertex, since each fills the screen with the same
    // generated triangle.
    if (!depth.build("depth", gles, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !sky.build("sky", gles, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !effect.build("effect", gles, shaders::kEffectVertex, shaders::kEffectFragment, error) ||
        !blur.build("blur", gles, shaders::kSkyVertex, shaders::kBlurFragment, error) ||
        !composite.build("composite", gles, shaders::kSkyVertex, shaders::kCompositeFragment, error) ||
        !ui.build(gles, error))
        return false;
    // Core-profile GL does not draw without a vertex array bound, even for kSkyVertex, which reads
    // no attributes.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    glBindVertexArray(effectVao);
    // Each glVertexAttribPointer records the buffer bound at that moment, so the bind comes first.
    // Locations 0, 2 and 3 are those kEffectVertex declares; 1 is the normal in the lit shader and
    // stays unused here.
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glBindVertexArray(0);
    ensureShadowMap(1);  // a sampler2DShadow always has a depth texture to point at
    GLint depthBits = 0;
    // ensureShadowMap leaves shadowFbo bound, and the depth question is about the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    // An error, even one left over from an earlier call, counts as no depth buffer; renderFrame
    // then draws into its own target instead of the window.
    if (glGetError() != GL_NO_ERROR) depthBits = 0;
    windowHasDepth = depthBits >= 16;
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
        // render() clamps the setting to 1..maxAnisotropy, and std::clamp needs an upper bound no
        // smaller than the lower.
        maxAnisotropy = std::max(maxAnisotropy, 1.0f);
    }
    return true;
}

// Does nothing when the size is unchanged; otherwise replaces the texture and attaches the new one
// to the same framebuffer. It then leaves shadowFbo and shadowTex bound, so the caller has to bind
// its own target before drawing anything else.
void Renderer::Impl::ensureShadowMap(int size) {
    if (shadowTex && shadowSize == size) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup gives 1 where the pixel's depth is at most the stored one (lit)
    // and 0 behind it. Linear filtering blends four such results, which sunShadow's single tap
    // relies on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off to keep the
    // framebuffer complete. The array call is used because GLES 3.0 has no glDrawBuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

// The caller has the program and its uniforms set already. Three indices make a triangle: 36
// indices add 12 to the count.
void Renderer::Impl::drawMesh(const GpuMesh& gpu) {
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu.indexCount / 3;
}

// The frame's table of contents: each pass is timed into the renderer's frame profile.
void Renderer::Impl::renderFrame(const RendererSettings& settings, World& world, glm::ivec2 size, glm::ivec2 output) {
    ++frameIndex;
    // The index is raised first, so the first sweep falls on frame 120 rather than on the first
    // frame.
    if (frameIndex % 120 == 0) meshes.sweep();
    readFragmentCount();
    // Drawn at the window's size, the picture needs no target of its own: the scene (or, under
    // a post filter, its composite) goes straight into the window.
    const bool direct = settings.drawInWindow && windowHasDepth && size == output;
    // A direct frame has no use for the offscreen target, so its memory is given back; ensure()
    // makes it again when a later frame needs it.
    if (direct)
        frame.release();
    else
        frame.ensure(size, RenderTarget::Depth::Buffer);
    const GLuint target = direct ? 0 : frame.fbo;
    // glClear obeys the scissor box and the write masks, so state left by the last frame could
    // keep parts of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    if (Camera* cam = Camera::main(world)) {
        // The order matters: the steps up to the shadow pass may still write to v, while those
        // from the clear on take it const and rely on what was gathered. Without a main camera the
        // picture is black, but the UI is still drawn over it.
        render_detail::FrameView v = beginView(world, settings, *cam, size, direct);
        profile.time("lights", [&] { gatherLights(world, settings, v); });
        profile.time("gather", [&] { gatherDraws(world, v); });
        profile.time("shadows", [&] { shadowPass(settings, v); });
        profile.time("clear", [&] { clearScene(v); });
        profile.time("opaque", [&] { opaquePass(v); });
        profile.time("sky", [&] { skyPass(v); });
        profile.time("transparent", [&] { transparentPass(v); });
        profile.time("effects", [&] { effectsPass(world, v); });
        profile.time("post", [&] { postPass(v); });
    } else {
        profile.time("clear", [&] { clearToBlack(target, size); });
    }
    profile.time("ui", [&] { uiPass(world, target, size); });
    profile.time("present", [&] { present(direct, size, output); });
    stats.direct = direct;
    lastFrameDirect = direct;
    haveFrame = true;
}

// The query of an earlier frame, once the rasterizer has answered it (never waited for).
void Renderer::Impl::readFragmentCount() {
    // While a query is unanswered this returns at once and is tried again next frame;
    // lastFragments keeps its earlier value until then, -1 at the start.
    if (!fragmentQueryPending) return;
    GLuint ready = 0;
    glGetQueryObjectuiv(fragmentQuery, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) return;
    GLuint samples = 0;
    glGetQueryObjectuiv(fragmentQuery, GL_QUERY_RESULT, &samples);
    lastFragments = static_cast<long>(samples);
    fragmentQueryPending = false;
}

std::unique_ptr<Renderer> Renderer::create(bool gles, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->gles = gles;
    if (!impl->build(error)) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and renderer.h only
// declares it.
Renderer::~Renderer() = default;

void Renderer::render(World& world, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;  // minimised
    const auto start = std::chrono::steady_clock::now();
    // The passes add to these counters, so they start from zero each frame.
    impl_->stats = {};
    impl_->profile.beginFrame();
    // std::clamp would let a NaN through, so a scale that is not finite becomes 1.
    const float scale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.5f, 1.0f) : 1.0f;
    // Adding 0.5 before the cut to int rounds to nearest: 801 pixels at scale 0.5 give 401. At
    // scale 1 the size comes out unchanged, which renderFrame requires for drawing straight into
    // the window.
    const glm::ivec2 drawn = glm::max(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1));
    impl_->renderFrame(settings, world, drawn, size);
    impl_->stats.litPrograms = static_cast<int>(impl_->lit.size());
    impl_->stats.anisotropy = std::clamp(static_cast<float>(settings.anisotropy), 1.0f, impl_->maxAnisotropy);
    impl_->stats.far = impl_->lastFar;
    impl_->stats.opaqueFragments = impl_->countFragments ? impl_->lastFragments : -1;
    impl_->stats.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!impl_->haveFrame) return false;
    std::vector<std::uint8_t> raw;
    if (impl_->lastFrameDirect) {
        if (!impl_->keptValid) return false;
        width = impl_->keptSize.x;
        height = impl_->keptSize.y;
        // A copy, so the kept picture can be read again.
        raw = impl_->kept;
    } else {
        width = impl_->frame.size.x;
        height = impl_->frame.size.y;
        raw.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frame.fbo);
        // Rows are packed without padding, as the buffer's size and the flip below assume.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    // With height 3, output rows 0, 1 and 2 come from raw rows 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return true;
}

std::string Renderer::saveScreenshot(const std::string& path) const {
    if (std::string bad = checkScreenshotPath(path); !bad.empty()) return bad;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Tested before readFrame, so that a false from it can only mean the frame was not kept.
    if (!impl_->haveFrame) return "no frame has been drawn yet";
    if (!readFrame(rgba, w, h)) return "the last frame went straight to the window and was not kept (keepNextFrame)";
    return writePng(path, w, h, rgba);
}

void Renderer::keepNextFrame() { impl_->keepNext = true; }
void Renderer::keepFrames(bool every) { impl_->keepFrames = every; }
void Renderer::countFragments(bool on) { impl_->countFragments = on; }

bool Renderer::gles() const { return impl_->gles; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
FrameProfile& Renderer::profile() { return impl_->profile; }

}  // namespace engine
