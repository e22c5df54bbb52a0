/*
 * Opens an SDL window with an OpenGL context, feeds its events to the input backend, measures
 * frame times and has the renderer draw each frame. Creation builds things in dependency order:
 * video, window, context, renderer, then input backend; the destructor takes them down with the
 * context still current for the renderer. Display changes all go through one function, which
 * records the settings that took effect rather than those asked for. The performance counter read
 * at the start of a frame serves both the next frame's duration and the frame cap at the end of
 * this one.
 */
#include "engine/window/sdl_window_host.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

namespace engine {
namespace {

// Call it before any further SDL call that could fail, since SDL keeps just the latest message.
std::string sdlError(const char* what) {
    const char* e = SDL_GetError();
    return log::concat(what, ": ", e && *e ? e : "unknown SDL error");
}

// Makes a context of one kind on the window, or returns null (and leaves SDL's error).
SDL_GLContext tryContext(SDL_Window* window, bool gles) {
    // SDL reads these attributes when the context is created. Setting all four on each call lets a
    // second attempt with the other kind fully replace the first one's values.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    return SDL_GL_CreateContext(window);
}

}  // namespace

bool SdlWindowHost::displayAvailable(std::string* reason) {
    const auto fail = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
#if defined(__linux__)
    // A variable that is set but empty counts as missing. An explicit SDL_VIDEODRIVER skips the
    // refusal, so a chosen driver can run with no desktop session.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Without these SDL would try the console's KMS device, which a desktop game does not
    // want to take over.
    if ((!x || !*x) && (!wayland || !*wayland) && (!driver || !*driver))
        return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
    // SDL counts subsystem starts, so this start and quit pair leaves video running if something
    // else had already started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(sdlError("no display"));
    const int displays = SDL_GetNumVideoDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (displays < 1) return fail("no display: the video system lists no screen");
    return true;
}

std::unique_ptr<SdlWindowHost> SdlWindowHost::create(const WindowDef& def, Input& input, PointerInput& pointers,
                                                     std::string& error) {
    if (def.width <= 0 || def.height <= 0) {
        error = log::concat("window size ", def.width, " x ", def.height, " is not positive");
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false.
    if (!(def.fixedFrameSeconds >= 0.0f)) {
        error = log::concat("fixed frame length ", def.fixedFrameSeconds, " s is negative");
        return nullptr;
    }
    std::string why;
    if (!displayAvailable(&why)) {
        error = why;
        return nullptr;
    }
    // From here on an early return destroys the host, and its destructor releases whatever has
    // been stored so far. Each resource must therefore go into its member as soon as it exists.
    std::unique_ptr<SdlWindowHost> host(new SdlWindowHost());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = sdlError("cannot start SDL video");
        return nullptr;
    }
    // Recorded only after the start succeeded, because the destructor quits exactly the subsystems
    // in this mask.
    host->subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Controllers and sensors are extras: the game plays without them.
    for (Uint32 extra : {SDL_INIT_GAMECONTROLLER, SDL_INIT_SENSOR}) {
        if (SDL_InitSubSystem(extra) == 0)
            host->subsystems_ |= extra;
        else
            log::info("Window: ", sdlError(extra == SDL_INIT_SENSOR ? "no sensors" : "no game controllers"));
    }

    // These have to be set before the window is created, since SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the renderer draws straight into the window when it can
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    host->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                     def.height, flags);
    if (!host->window_) {
        error = sdlError("cannot open the window");
        return nullptr;
    }
    host->fullscreen_ = def.fullscreen;
    host->windowedSize_ = {def.width, def.height};
    host->display_.mode = def.fullscreen ? DisplaySettings::Mode::Borderless : DisplaySettings::Mode::Windowed;
    host->display_.size = {def.width, def.height};
    host->display_.vsync = def.vsync;
    host->fixedFrameSeconds_ = def.fixedFrameSeconds;

    host->gles_ = def.preferGles;
    SDL_GLContext ctx = tryContext(host->window_, host->gles_);
    if (!ctx) {
        // Saved now because the second attempt can overwrite SDL's message; if both fail, the
        // error names both reasons.
        const std::string first = sdlError(host->gles_ ? "GLES 3.0" : "OpenGL 3.3 core");
        host->gles_ = !host->gles_;
        ctx = tryContext(host->window_, host->gles_);
        if (!ctx) {
            error = log::concat("no usable OpenGL context (", first, "; ",
                                sdlError(host->gles_ ? "GLES 3.0" : "OpenGL 3.3 core"), ")");
            return nullptr;
        }
    }
    host->context_ = ctx;
    // The glGetString calls and the renderer's setup below need a current context.
    SDL_GL_MakeCurrent(host->window_, ctx);
    if (def.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when the driver has it
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    host->vsyncOn_ = def.vsync;
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("Window: ", rendererName, ", ", reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    host->renderer_ = Renderer::create(host->gles_, error);
    if (!host->renderer_) return nullptr;
    const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                          rendererName.find("softpipe") != std::string::npos ||
                          rendererName.find("SwiftShader") != std::string::npos;
    // Auto gives shadows unless the renderer's name marks a software rasterizer: on llvmpipe Auto
    // means off, while On still turns them on.
    host->renderer_->settings.shadows =
        def.shadows == WindowDef::Shadows::On || (def.shadows == WindowDef::Shadows::Auto && !software);
    host->backend_ = std::make_unique<SdlInputBackend>(input, pointers);
    // A mapping file that reports an error costs a warning, not the window; the remaining files
    // are still read.
    for (const std::string& file : def.padMappingFiles) {
        std::string mappingError;
        host->backend_->addMappingFile(file, mappingError);
        if (!mappingError.empty()) log::warning("Window: ", mappingError);
    }
    host->backend_->openDevices();
    host->input_ = &input;
    // Needs both the window and the backend, so it comes last; it gives the backend its first
    // sizes before any event arrives.
    host->refreshSurface();
    return host;
}

// Also runs for a host that creation abandoned halfway, hence the checks for a missing context,
// window or subsystem.
SdlWindowHost::~SdlWindowHost() {
    backend_.reset();
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();  // its GL objects go while the context is current
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

glm::ivec2 SdlWindowHost::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void SdlWindowHost::refreshSurface() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Passes both sizes because on a high-DPI display the drawable can have more pixels than the
    // window size says.
    backend_->setSurface({w, h}, drawableSize());
}

void SdlWindowHost::setFullscreen(bool fullscreen) {
    // Starts from the current settings so that only the mode changes and vsync, cap and scale
    // carry over.
    DisplaySettings d = display_;
    d.mode = fullscreen ? DisplaySettings::Mode::Borderless : DisplaySettings::Mode::Windowed;
    applyDisplay(d);
}

// Works on a copy that is corrected wherever SDL gives something else, then stored as the current
// settings, so display() reports the outcome.
void SdlWindowHost::applyDisplay(const DisplaySettings& wanted) {
    DisplaySettings d = wanted;
    // A size of 0 x 0 means no wish, so the last windowed size is used.
    if (d.size.x <= 0 || d.size.y <= 0) d.size = windowedSize_;
    Uint32 flags = 0;
    if (d.mode == DisplaySettings::Mode::Borderless) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (d.mode == DisplaySettings::Mode::Exclusive) {
        // The screen's own mode nearest the size asked for.
        SDL_DisplayMode want{}, got{};
        want.w = d.size.x;
        want.h = d.size.y;
        const int screen = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        // The mode is attached to the window before the switch below, because
        // SDL_WINDOW_FULLSCREEN uses the window's display mode. The size becomes the one found,
        // which may differ from the request.
        if (SDL_GetClosestDisplayMode(screen, &want, &got) && SDL_SetWindowDisplayMode(window_, &got) == 0) {
            d.size = {got.w, got.h};
            flags = SDL_WINDOW_FULLSCREEN;
        } else {
            log::warning("Window: ", sdlError("no exclusive mode near the size asked for"), "; borderless instead");
            d.mode = DisplaySettings::Mode::Borderless;
            flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    if (SDL_SetWindowFullscreen(window_, flags) != 0) {
        log::warning("Window: ", sdlError("cannot change the window mode"));
        // The window is still in its old mode, so the copy takes that mode back and fullscreen_
        // below stays true to the window.
        d.mode = display_.mode;
    }
    // Only a windowed size is remembered, so a borderless or exclusive spell does not replace the
    // size to return to.
    if (d.mode == DisplaySettings::Mode::Windowed) {
        SDL_SetWindowSize(window_, d.size.x, d.size.y);
        windowedSize_ = d.size;
    }
    fullscreen_ = d.mode != DisplaySettings::Mode::Windowed;
    if (d.vsync != display_.vsync || d.vsync != vsyncOn_) {
        if (!d.vsync)
            SDL_GL_SetSwapInterval(0);
        else if (SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);  // adaptive when the driver has it
        vsyncOn_ = d.vsync;
    }
    // Callers can pass settings that never went through the parser, so its ranges are enforced
    // again here. A scale of 75 becomes 0.75 for the renderer.
    d.frameCap = std::clamp(d.frameCap, 0, 1000);
    d.renderScalePercent = std::clamp(d.renderScalePercent, 50, 100);
    renderer_->settings.renderScale = static_cast<float>(d.renderScalePercent) / 100.0f;
    display_ = d;
    refreshSurface();
}

std::vector<glm::ivec2> SdlWindowHost::resolutions() const {
    std::vector<glm::ivec2> sizes;
    const int screen = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    for (int i = 0; i < SDL_GetNumDisplayModes(screen); ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(screen, i, &m) != 0) continue;
        const glm::ivec2 size{m.w, m.h};
        // SDL lists a size once per refresh rate and pixel format, so repeats are dropped.
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    }
    // Largest means most pixels: 1920 x 1200 (2,304,000) comes before 1920 x 1080 (2,073,600).
    std::sort(sizes.begin(), sizes.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.x * a.y > b.x * b.y; });
    return sizes;
}

void SdlWindowHost::applyGraphics(const GraphicsSettings& settings) {
    // One set of settings feeds two places: the renderer's own settings and the effects that
    // effects() hands out.
    settings.applyTo(renderer_->settings);
    settings.applyTo(effects_);
}

bool SdlWindowHost::beginFrame(float& frameSeconds) {
    // Has to precede the event loop: resetting the backend afterwards would lose the presses just
    // gathered.
    backend_->beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            refreshSurface();
        backend_->handleEvent(e);
    }
    // Read after the events are pumped, so a press takes effect in the frame it arrives.
    if (input_->actionPressed(Action::FullScreen)) setFullscreen(!fullscreen_);
    const Uint64 now = SDL_GetPerformanceCounter();
    // The counter is zero before the first frame, when there is nothing to measure from, so that
    // frame reports 1/60 s.
    frameSeconds = lastCounter_ ? static_cast<float>(static_cast<double>(now - lastCounter_) /
                                                     static_cast<double>(SDL_GetPerformanceFrequency()))
                                : 1.0f / 60.0f;
    lastCounter_ = now;
    // Replaces the measured time just for the caller; the counter above still advances.
    if (fixedFrameSeconds_ > 0.0f) frameSeconds = fixedFrameSeconds_;
    return !closed_;
}

void SdlWindowHost::endFrame(World& world) {
    renderer_->render(world, drawableSize());
    SDL_GL_SwapWindow(window_);
    // The frame cap waits out the rest of the frame's share of a second.
    if (display_.frameCap > 0 && fixedFrameSeconds_ <= 0.0f) {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        // Counted from the start of the frame, so time spent on the world, drawing and swapping is
        // part of the share. With a cap of 50 and a counter of 1,000,000 ticks a second, the frame
        // is due 20,000 ticks after it began.
        const Uint64 due = lastCounter_ + frequency / static_cast<Uint64>(display_.frameCap);
        for (Uint64 now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter()) {
            // Sleeping can overrun, so it stops a millisecond short and the loop polls the counter
            // for the rest. With 5.4 ms left, ms is 5 and the sleep 4; below 2 ms it only polls.
            // The loop condition keeps due - now from wrapping around.
            const Uint64 ms = (due - now) * 1000 / frequency;
            if (ms >= 2) SDL_Delay(static_cast<Uint32>(ms - 1));
        }
    }
}

std::string SdlWindowHost::saveScreenshot(const std::string& path) const { return renderer_->saveScreenshot(path); }

}  // namespace engine
