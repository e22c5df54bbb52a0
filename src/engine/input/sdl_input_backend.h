#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/input/input.h"

namespace engine {

class PointerInput;

// Turns SDL events into the Input and PointerInput services:
// - keyboard by physical key position (WASD stays WASD on any layout);
// - game controllers through SDL's game controller layer (its mapping database, plus the
//   mapping files given to addMappingFile), hot-plugged: buttons and axes go to Input's pad
//   state, each axis shaped by its model's AnalogueResponse; the rumble the game asks for
//   plays on every pad;
// - the accelerometer from the SDL sensor API when the device has one; otherwise, on a
//   desktop, holding T and moving the mouse tilts an imaginary phone lying flat (right tilts
//   right, up tilts away), and it levels again when T is let go;
// - the left mouse button as touch 0 and SDL fingers as touches 1, 2, ...
// The window host owns it and calls beginFrame() before the frame's events.
class SdlInputBackend {
public:
    SdlInputBackend(Input& input, PointerInput& pointers);
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    // Opens what is plugged in now: controllers and the first accelerometer. Needs the
    // game-controller and sensor subsystems; without them it does nothing.
    void openDevices();
    // Adds the mappings of an SDL game controller database file (one pad per line, as SDL
    // writes them) for pads SDL does not know. A missing file adds nothing and is no error;
    // a broken one sets error. Returns the mappings added.
    int addMappingFile(const std::string& path, std::string& error);
    void beginFrame();
    // Window pixels of mouse and touch events to drawable pixels (high-DPI screens), and
    // the drawable size that touch coordinates (0..1) are scaled to.
    void setSurface(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // True when the event was input (and used).
    bool handleEvent(const SDL_Event& event);

    bool hasAccelerometer() const { return sensor_ != nullptr; }
    static Key keyFromScancode(SDL_Scancode scancode);
    // Degrees of emulated tilt per pixel of mouse travel while T is held.
    static constexpr float kTiltDegreesPerPixel = 0.25f;

private:
    void updateTilt();
    int touchId(SDL_FingerID finger, bool create);

    Input& input_;
    PointerInput& pointers_;
    glm::vec2 pixelScale_{1.0f};
    glm::vec2 drawable_{1280.0f, 720.0f};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_JoystickID, std::string> guids_;
    SDL_Sensor* sensor_ = nullptr;
    bool tilting_ = false;
    glm::vec2 tiltDegrees_{0.0f};  // x: roll to the right, y: pitch away
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
