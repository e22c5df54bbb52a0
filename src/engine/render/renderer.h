#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class FrameProfile;
class UiDrawList;
class World;

struct RendererSettings {
    bool shadows = true;           // the sun's shadow map (lights with castShadows)
    int shadowMapSize = 1024;      // texels per side
    float shadowDistance = 70.0f;  // metres ahead of the camera that the shadow map covers
    int maxLights = 16;            // point and spot lights kept per frame, strongest near the camera first
    bool postFilters = true;       // the cameras' blur, depth of field and grayscale; off: a plain picture
    float renderScale = 1.0f;      // 0.5 .. 1: the picture is drawn at this share of the window and stretched
};

// What the last frame cost; the benchmark prints it.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int culled = 0;  // mesh renderers outside the view
    int particles = 0;
    float cpuMilliseconds = 0.0f;  // issuing the frame, without waiting for the GPU
    int litPrograms = 0;           // lit shader variants built so far
};

// The forward renderer on OpenGL 3.3 core or GLES 3.0. It needs a current context, which the
// window host makes; the headless game has no renderer at all and its render components
// simply are not drawn.
//
// One frame: the sun's shadow map; then, through the main camera (Camera::main), the sky,
// opaque meshes, transparent meshes far to near, particles and trails; the camera's post
// filters; the UI (the UiDrawList in world.services(), when there is one); then the picture
// goes to the window. The finished picture stays readable for screenshots until the next
// frame.
class Renderer {
public:
    // gles: the context is GLES 3.0 (shaders take "#version 300 es"). Null with error set
    // when a shader does not build.
    static std::unique_ptr<Renderer> create(bool gles, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the world at drawable size (pixels) and copies it to the default framebuffer;
    // the caller swaps.
    void render(World& world, glm::ivec2 drawableSize);

    // The last finished frame, rows top to bottom; false before the first frame.
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes the last finished frame as a PNG; empty on success, else what went wrong.
    std::string saveScreenshot(const std::string& path) const;

    bool gles() const;
    RendererSettings settings;
    const RenderStats& stats() const;
    // The last frame's passes, timed when enabled (off by default).
    FrameProfile& profile();

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
