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
    bool drawInWindow = true;      // at full scale the picture is drawn in the window itself, without a copy
    float drawDistance = 1.0e6f;   // metres: caps the camera's far plane; the fog closes before it
    int anisotropy = 1;            // anisotropic filtering of surface textures, up to the driver's limit
};

// What the last frame cost; the benchmark prints it.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int culled = 0;      // mesh renderers outside the view
    int splitDraws = 0;  // scissored parts of meshes drawn with only the lights that reach them
    int particles = 0;
    float cpuMilliseconds = 0.0f;  // issuing the frame, without waiting for the GPU
    int litPrograms = 0;           // lit shader variants built so far
    bool direct = false;           // drawn straight into the window (no post filter, full scale)
    float anisotropy = 1.0f;       // the anisotropic filtering surface textures get: the setting within the driver's limit
    float far = 0.0f;              // metres: the far plane drawn (the camera's, or the draw distance)
    // With Renderer::countFragments: opaque fragments that passed the depth test (a frame late),
    // against the picture's pixels, so the overdraw shows; -1 when not counted.
    long opaqueFragments = -1;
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

    // Draws the world at drawable size (pixels) into the default framebuffer;
    // the caller swaps.
    void render(World& world, glm::ivec2 drawableSize);

    // The last finished frame, rows top to bottom; false before the first frame, and when it
    // was drawn straight into the window without being kept (see keepNextFrame).
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes the last finished frame as a PNG; empty on success, else what went wrong.
    std::string saveScreenshot(const std::string& path) const;
    // Without a post filter or a smaller render scale a frame is drawn in the window itself,
    // whose picture is gone after the swap; these read it back into memory first, for the next
    // frame only or for every frame (tests).
    void keepNextFrame();
    void keepFrames(bool every);
    // Counts the opaque pass's fragments into stats().opaqueFragments (the benchmark's overdraw).
    void countFragments(bool on);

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
