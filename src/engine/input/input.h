#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

// Keyboard keys the game reads. Backends translate their own key codes into these.
// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    Space, LeftShift, RightShift, LeftControl, RightControl, Return, Escape, Backspace, Tab,
    PageUp, PageDown, Home, End,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// Lower-case names as scripts write them ("space", "left-shift", "page-up", "up", "a", "f10").
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

// The player's input for the current frame, kept in world.services(). A backend (the window,
// a script, a test) reports raw key states and sensor readings; the game reads keys, the
// named axes and buttons, and the accelerometer.
//
// Frame protocol: whoever drives frames calls beginFrame() before reporting the frame's
// events, so "pressed" and "released" are true for exactly one frame after the change.
//
// Named axes, -1 .. 1, with digital keys and no smoothing (the bike smooths its steering):
//   "Horizontal": left arrow / A = -1, right arrow / D = +1
//   "Vertical":   down arrow / S = -1, up arrow / W = +1
// Opposite keys held together cancel. When no key of an axis is held, the axis reads the
// analogue value a backend wrote with setAxis (a game controller stick), else 0.
// Named buttons: "Jump" = space, or the state a backend wrote with setButton.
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

    // --- game side
    bool getKey(Key key) const { return state(key).held; }
    bool getKeyDown(Key key) const { return state(key).pressed; }
    bool getKeyUp(Key key) const { return state(key).released; }
    // Unknown names read 0 / false.
    float getAxis(std::string_view axis) const;
    bool getButton(std::string_view button) const;
    bool getButtonDown(std::string_view button) const;
    bool getButtonUp(std::string_view button) const;
    const glm::vec3& acceleration() const { return acceleration_; }
    bool anyKey() const;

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
};

}  // namespace engine
