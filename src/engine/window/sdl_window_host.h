#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/main_loop.h"
#include "engine/render/effects_settings.h"
#include "engine/window/display_settings.h"

struct SDL_Window;

namespace engine {

class Input;
class PointerInput;
class Renderer;
class SdlInputBackend;

struct WindowDef {
    std::string title = "Moto Street";
    int width = 1280;  // window pixels
    int height = 720;
    bool fullscreen = false;  // desktop-sized borderless; F11 toggles
    bool resizable = true;
    bool vsync = true;  // frames follow the display
    // Try a GLES 3.0 context before desktop GL 3.3 core (the phone's API, for checking the
    // shaders on a desktop); either way the other is the fallback.
    bool preferGles = false;
    // The sun's shadow map. Auto leaves it off on a software rasterizer, where it costs about
    // a quarter of a 60 Hz frame at 1280 x 720 (bench/render_bench), and on elsewhere.
    enum class Shadows { Auto, On, Off } shadows = Shadows::Auto;
    // Seconds each frame reports instead of the measured time, when above 0: repeatable
    // windowed runs (tests, recorded screenshots).
    float fixedFrameSeconds = 0.0f;
    // SDL game controller database files for pads SDL does not know, read in this order
    // (a later line for the same pad wins); missing files are skipped.
    std::vector<std::string> padMappingFiles;
};

// The windowed frame host: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0) context,
// real frame times, events into Input and PointerInput, and the renderer drawing each
// finished frame.
//
// Frame order: beginFrame resets the input edges, pumps the events (so this frame's
// presses are seen by every callback of the frame) and measures the time since the last
// frame; the world then runs its frame; endFrame draws it and swaps. Closing the window
// ends the loop.
class SdlWindowHost : public FrameHost, public DisplayControl {
public:
    // Whether a window can be opened here (SDL's video subsystem starts and sees a display).
    // When not, reason says why in one line, such as "no display: DISPLAY is not set".
    static bool displayAvailable(std::string* reason = nullptr);

    // Opens the window and its context and builds the renderer. The services must outlive
    // the host. Null with error set when any step fails.
    static std::unique_ptr<SdlWindowHost> create(const WindowDef& def, Input& input, PointerInput& pointers,
                                                 std::string& error);
    ~SdlWindowHost() override;
    SdlWindowHost(const SdlWindowHost&) = delete;
    SdlWindowHost& operator=(const SdlWindowHost&) = delete;

    bool beginFrame(float& frameSeconds) override;
    void endFrame(World& world) override;

    Renderer& renderer() { return *renderer_; }
    // The effects part of the graphics settings; the game lists it in its world's services.
    EffectsSettings& effects() { return effects_; }
    SdlInputBackend& inputBackend() { return *backend_; }
    // A PNG of the last frame drawn, UI included; empty on success, else what was wrong
    // (a bad path is refused before anything is read).
    std::string saveScreenshot(const std::string& path) const;

    // DisplayControl: the mode, size, vsync, frame cap and render scale at once; a mode the
    // screen refuses is logged and the window stays as it was.
    void applyDisplay(const DisplaySettings& settings) override;
    const DisplaySettings& display() const override { return display_; }
    std::vector<glm::ivec2> resolutions() const override;
    void applyGraphics(const GraphicsSettings& settings) override;

    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    glm::ivec2 drawableSize() const;
    bool gles() const { return gles_; }
    // Asks the loop to end after this frame, as closing the window does.
    void close() { closed_ = true; }

private:
    SdlWindowHost() = default;
    void refreshSurface();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<Renderer> renderer_;
    EffectsSettings effects_;
    std::unique_ptr<SdlInputBackend> backend_;
    std::uint32_t subsystems_ = 0;
    std::uint64_t lastCounter_ = 0;
    float fixedFrameSeconds_ = 0.0f;
    Input* input_ = nullptr;
    DisplaySettings display_;
    bool vsyncOn_ = true;
    glm::ivec2 windowedSize_{1280, 720};
    bool fullscreen_ = false;
    bool closed_ = false;
    bool gles_ = false;
};

}  // namespace engine
