#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/graphics_settings.h"

namespace engine {

// How the game's window shows: a window, a borderless window over the whole desktop, or the
// screen itself in a mode of its own; the size (of the window, or the exclusive mode); vsync;
// a frame cap for when vsync is off; and the share of the window the picture is drawn at.
struct DisplaySettings {
    enum class Mode { Windowed, Borderless, Exclusive };
    Mode mode = Mode::Windowed;
    glm::ivec2 size{0, 0};        // pixels; 0 x 0: as the window was opened
    bool vsync = true;
    int frameCap = 0;             // frames per second at most; 0: none
    int renderScalePercent = 100; // 50 .. 100

    // "mode=windowed size=1280x720 vsync=1 cap=0 scale=100"; parse says what was wrong.
    std::string text() const;
    static std::optional<DisplaySettings> parse(std::string_view text, std::string& error);
    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

std::string_view modeName(DisplaySettings::Mode mode);  // "windowed", "borderless", "exclusive"

// What the settings screens change on the window; the window host provides it as a service.
class DisplayControl {
public:
    virtual ~DisplayControl() = default;
    virtual void applyDisplay(const DisplaySettings& settings) = 0;
    virtual const DisplaySettings& display() const = 0;
    // The screen's modes, largest first, each size once.
    virtual std::vector<glm::ivec2> resolutions() const = 0;
    virtual void applyGraphics(const GraphicsSettings& settings) = 0;
};

}  // namespace engine
