#pragma once

// The renderer's inside, shared by renderer.cpp (set-up and the frame's table of contents)
// and render_passes.cpp (one function per pass). Not a public header.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/frame_profile.h"
#include "engine/render/environment.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_program.h"
#include "engine/render/light_reach.h"
#include "engine/render/lit_programs.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class World;

namespace render_detail {

struct FrameLight {
    glm::vec3 position;
    float range;
    glm::vec3 color;  // colour * intensity
    glm::vec3 direction;
    float cosHalfAngle;  // -2 for a point light
    // A sphere around every point the light can reach (a spot's narrow cone needs far less
    // than its range all round).
    glm::vec3 reachCenter;
    float reachRadius;
};

struct Draw {
    const MeshRenderer* renderer;
    glm::mat4 model;
    glm::vec3 center;  // world bounding sphere
    float radius;
    glm::mat3 halfAxes;  // the mesh's bounds in the world: half-edge vectors about center
    float distance;  // from the camera to the centre
};

// What one frame sees through the main camera, filled in pass by pass.
struct FrameView {
    Camera* camera = nullptr;
    EnvironmentSettings env;
    glm::ivec2 size{0};
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    float far = 1000.0f;  // the far plane: the camera's, or the draw distance when nearer
    glm::vec3 camPos{0.0f}, camForward{0.0f, 0.0f, 1.0f};
    float nearW = 0.1f;  // clip w of the near plane: nothing nearer is drawn
    Frustum frustum{glm::mat4(1.0f)};
    // Lights: the sun, and local lights strongest first.
    const Light* sun = nullptr;
    glm::vec3 sunDir{0.0f, -1.0f, 0.0f};
    glm::vec3 sunColor{0.0f};
    std::vector<std::pair<float, FrameLight>> locals;
    // Meshes in view, and the opaque ones that may shadow it.
    std::vector<Draw> opaque, transparent, casters;
    bool shadows = false;
    glm::mat4 lightViewProj{1.0f};
    bool post = false;    // a post filter is on: the scene goes to its own target first
    bool direct = false;  // the picture is drawn in the window itself, not in the frame target
    GLuint sceneFbo = 0;  // where the meshes are drawn
    GLuint outputFbo = 0; // where the finished picture goes (0: the window)
};

}  // namespace render_detail

struct Renderer::Impl {
    bool gles = false;
    LitPrograms lit;
    GlProgram depth, sky, effect, blur, composite;
    UiRenderer ui;
    GLuint emptyVao = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    RenderTarget frame, scene, halfA, halfB;
    MeshCache meshes;
    long frameIndex = 0;
    bool haveFrame = false;
    RenderStats stats;
    FrameProfile profile;
    // The window's own framebuffer has a depth buffer, so a frame can be drawn straight into it.
    bool windowHasDepth = false;
    // GL_EXT_texture_filter_anisotropic's limit; 1 without the extension.
    float maxAnisotropy = 1.0f;
    bool lastFrameDirect = false;
    // A frame drawn in the window is read back only when asked for (screenshots).
    bool keepFrames = false, keepNext = false;
    std::vector<std::uint8_t> kept;  // rows bottom to top, as GL reads them
    glm::ivec2 keptSize{0};
    bool keptValid = false;
    // Opaque fragments that passed the depth test, counted when asked (a query read a frame late).
    bool countFragments = false;
    GLuint fragmentQuery = 0;
    bool fragmentQueryPending = false;
    long lastFragments = -1;
    float lastFar = 0.0f;
    void readFragmentCount();

    ~Impl();
    bool build(std::string& error);
    void ensureShadowMap(int size);
    void drawMesh(const GpuMesh& gpu);

    // The frame (renderer.cpp) and its passes, in order (render_passes.cpp).
    // Draws at `size` and stretches the picture to `output` (the window's drawable size).
    void renderFrame(const RendererSettings& settings, World& world, glm::ivec2 size, glm::ivec2 output);
    render_detail::FrameView beginView(World& world, const RendererSettings& settings, Camera& camera,
                                       glm::ivec2 size, bool direct);
    void gatherLights(World& world, const RendererSettings& settings, render_detail::FrameView& v);
    void gatherDraws(World& world, render_detail::FrameView& v);
    void shadowPass(const RendererSettings& settings, render_detail::FrameView& v);
    void clearScene(const render_detail::FrameView& v);
    void opaquePass(const render_detail::FrameView& v);
    void skyPass(const render_detail::FrameView& v);
    void transparentPass(const render_detail::FrameView& v);
    void effectsPass(World& world, const render_detail::FrameView& v);
    void postPass(const render_detail::FrameView& v);
    void clearToBlack(GLuint output, glm::ivec2 size);
    void uiPass(World& world, GLuint output, glm::ivec2 size);
    void present(bool direct, glm::ivec2 size, glm::ivec2 output);

private:
    // The lit variant's program, current, with this frame's camera, sun and fog.
    GlProgram* useLit(const LitVariant& variant, const render_detail::FrameView& v);
    void drawLit(const render_detail::Draw& d, const render_detail::FrameView& v);
    void drawLitOnce(const GpuMesh& gpu, const render_detail::Draw& d, const render_detail::FrameView& v,
                     LitVariant variant, const std::vector<const render_detail::FrameLight*>& lights);
    LitPrograms::Entry* currentLit_ = nullptr;
};

}  // namespace engine
