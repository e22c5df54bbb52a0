#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/input/action_bindings.h"
#include "engine/input/analogue_response.h"
#include "engine/input/key.h"
#include "engine/input/input_action.h"

namespace engine {


// A game controller as the backend reports it.
struct PadInfo {
    int id = -1;       // the backend's instance id while it is plugged in
    std::string name;  // "Xbox 360 Controller"
    std::string guid;  // the model's id, the key of its per-device settings
};

// A rumble the game asks the pads for.
struct RumbleRequest {
    float low = 0.0f, high = 0.0f;  // motor strengths 0 .. 1
    int milliseconds = 0;
};

// The player's input for the current frame, kept in world.services(). A backend (the window,
// a script, a test) reports raw key states and sensor readings; the game reads keys, the
// named axes and buttons, and the accelerometer.
//
// Frame protocol: whoever drives frames calls beginFrame() before reporting the frame's
// events, so "pressed" and "released" are true for exactly one frame after the change.
//
// Actions (input_action.h) are what the game reads: each is bound (ActionBindings, the
// README's table by default) to keys and a pad input, and reads 0 .. 1: 1 for a held key or
// button, the shaped travel (AnalogueResponse of the pad) for a stick or trigger.
//
// Named axes, -1 .. 1, from the actions, with no smoothing (the bike smooths its steering):
//   "Horizontal": steer_right - steer_left
//   "Vertical":   throttle - brake
// When neither action of an axis reads anything, the axis reads the value written with
// setAxis (tests, tools), else 0. Named buttons: "Jump" = the handbrake action, or the state
// written with setButton.
class Input {
public:
    // --- backend side
    void beginFrame();
    void setKey(Key key, bool down);
    // Analogue value for a named axis, clamped to -1 .. 1; 0 returns the axis to its keys.
    void setAxis(std::string_view axis, float value);
    void setButton(std::string_view button, bool down);
    // Device acceleration in units of g, in the screen's frame (x right, y up, z out of it);
    // a phone lying flat reads (0, 0, -1).
    void setAcceleration(const glm::vec3& g) { acceleration_ = g; }
    // Everything up (window focus lost): held keys report a release this frame.
    void releaseAll();
    // Pad state, already shaped by the device's AnalogueResponse (axes -1 .. 1, triggers 0 .. 1).
    void setPadButton(PadButton button, bool down);
    void setPadAxis(PadAxis axis, float value);
    // Hot-plug: the pads plugged in now, and a count of pads pulled out, which only grows.
    void padConnected(const PadInfo& pad);
    void padDisconnected(int id);
    // The rumble the game asked for since the last call, if any (the backend plays it).
    std::optional<RumbleRequest> takeRumble();

    // --- settings (the game loads them from its store and writes them here)
    void setBindings(const ActionBindings& bindings);
    const ActionBindings& bindings() const { return bindings_; }
    // Per pad model (PadInfo::guid); a model without its own reads the default.
    void setPadResponse(const std::string& guid, const AnalogueResponse& response);
    void setDefaultPadResponse(const AnalogueResponse& response) { defaultResponse_ = response.clamped(); }
    const AnalogueResponse& padResponse(const std::string& guid) const;
    void setTiltCalibration(const TiltCalibration& c) { tilt_ = c.clamped(); }
    const TiltCalibration& tiltCalibration() const { return tilt_; }
    // The current raw reading becomes the neutral angle.
    void recentreTilt() { tilt_.neutral = acceleration_; }

    // --- game side
    bool getKey(Key key) const { return state(key).held; }
    bool getKeyDown(Key key) const { return state(key).pressed; }
    bool getKeyUp(Key key) const { return state(key).released; }
    // Unknown names read 0 / false.
    float getAxis(std::string_view axis) const;
    bool getButton(std::string_view button) const;
    bool getButtonDown(std::string_view button) const;
    bool getButtonUp(std::string_view button) const;
    // The tilt as calibrated (TiltCalibration::apply); rawAcceleration() as the device reads.
    glm::vec3 acceleration() const { return tilt_.apply(acceleration_); }
    const glm::vec3& rawAcceleration() const { return acceleration_; }
    bool anyKey() const;

    float actionValue(Action action) const;
    bool actionHeld(Action action) const { return actionValue(action) >= kHeldValue; }
    // Went from not held to held this frame (a tap inside one frame counts).
    bool actionPressed(Action action) const;
    bool getPadButton(PadButton b) const { return pad_[static_cast<std::size_t>(b)].held; }
    bool getPadButtonDown(PadButton b) const { return pad_[static_cast<std::size_t>(b)].pressed; }
    float getPadAxis(PadAxis a) const { return padAxes_[static_cast<std::size_t>(a)]; }
    const std::vector<PadInfo>& pads() const { return pads_; }
    int padDisconnects() const { return padDisconnects_; }
    // Whether a key, a pad button or a pad axis past its dead zone was used this frame or is
    // held: what tells keys and pads from touch.
    bool keysOrPadActive() const;
    void rumble(const RumbleRequest& request);

    // Half of a trigger's travel holds an action bound to it.
    static constexpr float kHeldValue = 0.5f;


private:
    struct KeyState {
        bool held = false;
        bool pressed = false;   // went down this frame
        bool released = false;  // went up this frame
    };
    const KeyState& state(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    int axisIndex(std::string_view axis) const;
    int buttonIndex(std::string_view button) const;
    void setButtonState(KeyState& s, bool down);

    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<float, 2> analogue_{};    // per named axis
    std::array<KeyState, 1> buttons_{};  // backend-written state per named button
    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
    ActionBindings bindings_ = ActionBindings::defaults();
    std::array<KeyState, static_cast<std::size_t>(PadButton::Count)> pad_{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
    std::array<bool, kActionCount> heldLastFrame_{};
    std::vector<PadInfo> pads_;
    int padDisconnects_ = 0;
    std::vector<std::pair<std::string, AnalogueResponse>> responses_;
    AnalogueResponse defaultResponse_;
    TiltCalibration tilt_;
    std::optional<RumbleRequest> rumble_;
    bool padMoved_ = false;  // an axis left its dead zone this frame
};

}  // namespace engine
