/*
 * Maps raw SDL events onto the two input services it holds references to. A frame starts with
 * beginFrame(), which plays pending rumble and clears the last frame's changes; each event then
 * goes through handleEvent(), whose result tells the caller whether it was taken as input. Mouse
 * and finger positions depend on the sizes last given to setSurface(), so a resize has to be
 * reported before the events that follow it. Pads found by openDevices() take the same path as
 * hot-plugged ones.
 */
#include "engine/input/sdl_input_backend.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "engine/input/pointer_input.h"
#include "engine/log.h"

namespace engine {
namespace {

std::optional<PadButton> padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;
    }
}

std::optional<PadAxis> padAxisOf(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
        default: return std::nullopt;
    }
}

// The buffer holds the 32 hex digits SDL writes plus the terminating zero. The text is what
// padResponse() is later asked with.
std::string guidText(SDL_Joystick* joystick) {
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), text, sizeof text);
    return text;
}

}  // namespace

SdlInputBackend::SdlInputBackend(Input& input, PointerInput& pointers) : input_(input), pointers_(pointers) {}

// The controller and sensor handles are owned here, which is why the class cannot be copied. SDL
// must still be running when they are closed.
SdlInputBackend::~SdlInputBackend() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    if (sensor_) SDL_SensorClose(sensor_);
}

void SdlInputBackend::openDevices() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) {
                // A made-up "added" event reuses the hot-plug branch, so pads present at start are
                // opened and announced by the same code. For this event type `which` is a device
                // index, not an instance id.
                SDL_Event added{};
                added.type = SDL_CONTROLLERDEVICEADDED;
                added.cdevice.which = i;
                handleEvent(added);
            }
    if (SDL_WasInit(SDL_INIT_SENSOR))
        for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                // If opening fails, sensor_ stays null and the loop tries the next accelerometer.
                sensor_ = SDL_SensorOpen(i);
                if (sensor_) log::info("Input: accelerometer ", SDL_SensorGetName(sensor_));
            }
}

int SdlInputBackend::addMappingFile(const std::string& path, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return 0;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return 0;  // no file of one's own is the usual case
    // The 1 makes SDL close the stream itself, on failure too, so no path below closes it.
    const int added = SDL_GameControllerAddMappingsFromRW(file, 1);
    if (added < 0) {
        error = log::concat(path, ": not a game controller mapping file (", SDL_GetError(), ")");
        return 0;
    }
    log::info("Input: ", added, " pad mappings from ", path);
    return added;
}

// Strengths become SDL's 16-bit range: 0.5 gives 32767, and 1.7 is clamped to 65535. A negative
// duration becomes 0, since the unsigned cast would otherwise make it huge.
void SdlInputBackend::beginFrame() {
    // The rumble asked for during the last frame.
    if (const std::optional<RumbleRequest> r = input_.takeRumble())
        for (auto& [id, c] : controllers_)
            SDL_GameControllerRumble(c, static_cast<Uint16>(std::clamp(r->low, 0.0f, 1.0f) * 0xFFFF),
                                     static_cast<Uint16>(std::clamp(r->high, 0.0f, 1.0f) * 0xFFFF),
                                     static_cast<Uint32>(std::max(r->milliseconds, 0)));
    input_.beginFrame();
    pointers_.beginFrame();
}

void SdlInputBackend::setSurface(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    drawable_ = glm::vec2(glm::max(drawableSize, glm::ivec2(1)));
    // Both sizes are held to at least 1, so an empty window causes no division by zero. An 800x600
    // window with a 1600x1200 drawable gives a scale of 2: a click at (100, 50) lands at (200,
    // 100).
    pixelScale_ = drawable_ / glm::vec2(glm::max(windowSize, glm::ivec2(1)));
    pointers_.setScreenSize(drawableSize.x, drawableSize.y);
}

// Only a finger going down passes create; any other event of an unknown finger gets -1 and is
// dropped. Ids start at 1 because 0 is PointerInput::kMouse. With 1 and 2 held and 1 lifted, the
// next finger gets 1.
int SdlInputBackend::touchId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Small ids, reused once free, so the UI sees 1, 2, ... like a phone's touch indices.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

void SdlInputBackend::updateTilt() {
    // A phone lying flat reads (0, 0, -1) g; rolling it right tips gravity towards +x and
    // pitching the far edge down towards +y.
    const float roll = glm::radians(tiltDegrees_.x), pitch = glm::radians(tiltDegrees_.y);
    // These three parts form a vector of length 1 whatever the angles, as gravity in g should. A
    // roll of 30 degrees without pitch gives about (0.5, 0, -0.87).
    input_.setAcceleration({std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)});
}

bool SdlInputBackend::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (e.key.repeat) return true;
            input_.setKey(keyFromScancode(e.key.keysym.scancode), down);
            // T has already been passed on as a normal key; without an accelerometer it also
            // drives the tilt. Letting go levels at once, because later mouse motion no longer
            // updates the tilt.
            if (e.key.keysym.scancode == SDL_SCANCODE_T && !sensor_) {
                tilting_ = down;
                if (!down) {
                    tiltDegrees_ = glm::vec2(0.0f);
                    updateTilt();
                }
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events; the finger events already cover them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                pointers_.down(PointerInput::kMouse, glm::vec2(e.button.x, e.button.y) * pixelScale_);
            else
                pointers_.up(PointerInput::kMouse, glm::vec2(e.button.x, e.button.y) * pixelScale_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointers_.move(PointerInput::kMouse, glm::vec2(e.motion.x, e.motion.y) * pixelScale_);
            if (tilting_) {
                // SDL's y grows downward, so yrel is negated to make upward mouse travel a
                // positive pitch. Moving 40 pixels right adds 10 degrees of roll.
                tiltDegrees_ += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)) *
                                kTiltDegreesPerPixel;
                // Stays short of 90 degrees, where the z part would reach 0 and then change sign.
                tiltDegrees_ = glm::clamp(tiltDegrees_, glm::vec2(-80.0f), glm::vec2(80.0f));
                updateTilt();
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = touchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            // SDL gives finger positions as fractions of the window, so (0.5, 0.25) on a 1280x720
            // drawable is (640, 180). pixelScale_ must not be applied on top.
            const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * drawable_;
            if (e.type == SDL_FINGERDOWN)
                pointers_.down(id, at);
            else if (e.type == SDL_FINGERMOTION)
                pointers_.move(id, at);
            else {
                pointers_.up(id, at);
                fingers_.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) return true;
            SDL_Joystick* joystick = SDL_GameControllerGetJoystick(c);
            // Later axis, button and removal events carry this instance id, so it is the map key
            // rather than the device index.
            const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
            if (controllers_.count(id)) {
                // Opening a pad twice only raises SDL's reference count; this close drops the
                // extra reference and the stored handle stays valid.
                SDL_GameControllerClose(c);  // already open (listed at start and announced again)
                return true;
            }
            controllers_[id] = c;
            const char* name = SDL_GameControllerName(c);
            const PadInfo info{static_cast<int>(id), name ? name : "?", guidText(joystick)};
            // Axis events carry only the instance id, so the GUID is kept to look up the response
            // for the pad. Entries come and go together with those in controllers_.
            guids_[id] = info.guid;
            input_.padConnected(info);
            log::info("Input: game controller ", info.name, " (", info.guid, ")");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it == controllers_.end()) return true;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            guids_.erase(e.cdevice.which);
            input_.padDisconnected(static_cast<int>(e.cdevice.which));
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const std::optional<PadAxis> axis = padAxisOf(e.caxis.axis);
            if (!axis) return true;
            const auto g = guids_.find(e.caxis.which);
            const AnalogueResponse& response = input_.padResponse(g == guids_.end() ? std::string() : g->second);
            // SDL's axis range is -32768..32767, so the lowest value divides to slightly below -1
            // and needs the clamp.
            float raw = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // Sticks read up as negative; the game's "up" is positive.
            if (*axis == PadAxis::LeftY || *axis == PadAxis::RightY) raw = -raw;
            input_.setPadAxis(*axis, response.apply(raw));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadButton> b = padButtonOf(e.cbutton.button))
                input_.setPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_SENSORUPDATE: {
            if (!sensor_ || e.sensor.which != SDL_SensorGetInstanceID(sensor_)) return true;
            // SDL reports the push that holds the device up, in m/s², in the device's natural
            // (portrait) frame; the game wants gravity in g in the frame of the screen as shown.
            glm::vec2 xy(-e.sensor.data[0], -e.sensor.data[1]);
            const float z = -e.sensor.data[2];
            // The screen turns about the z axis, so z needs no change. Gravity of (0.5, 0.2)
            // becomes (-0.2, 0.5) in landscape and (0.2, -0.5) in flipped landscape; an unknown
            // orientation counts as portrait.
            switch (SDL_GetDisplayOrientation(0)) {
                case SDL_ORIENTATION_LANDSCAPE:
                    xy = {-xy.y, xy.x};
                    break;
                case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
                    xy = {xy.y, -xy.x};
                    break;
                case SDL_ORIENTATION_PORTRAIT_FLIPPED:
                    xy = -xy;
                    break;
                default:
                    break;
            }
            // After the division a device lying flat reads about (0, 0, -1), the same as
            // updateTilt() gives when level.
            input_.setAcceleration(glm::vec3(xy, z) / SDL_STANDARD_GRAVITY);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window had focus would otherwise stay held.
                input_.releaseAll();
                pointers_.releaseAll();
                // Fingers still on the glass lose their ids here, so their later motion and
                // release are ignored; their pointers have already been let go.
                fingers_.clear();
                tilting_ = false;
                // The release of T may go to another window, so the emulated tilt is levelled
                // here. With a real sensor its last reading stands.
                if (!sensor_) {
                    tiltDegrees_ = glm::vec2(0.0f);
                    updateTilt();
                }
            }
            return false;  // the window host handles window events too
        default:
            return false;
    }
}

// Letters, digits 1 to 9 and function keys are mapped by offset, which needs both enums to list
// them in the same unbroken order: SDL_SCANCODE_C is two past A, and so is Key::C. Inserting a key
// inside one of these runs would shift the ones after it.
Key SdlInputBackend::keyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9 while Key puts Alpha0 before Alpha1, so 0 cannot join the offset
        // range above.
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        default:
            return Key::Unknown;
    }
}

}  // namespace engine
