#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the player can do, independent of the key or pad input that does it. The game reads
// actions; the bindings (ActionBindings) say which inputs trigger each one.
enum class Action : std::uint8_t {
    Throttle,
    Brake,  // brake, then reverse once stopped
    SteerLeft,
    SteerRight,
    Handbrake,
    Boost,
    GearUp,  // bikes with a manual gearbox
    GearDown,
    Camera,        // chase view, then each fixed view
    RightBike,     // stand a fallen bike up where it lies
    BackToRoad,    // put a stuck bike back on the road
    PoliceLights,  // bikes that have them
    TiltRecentre,  // the current tilt becomes the neutral angle
    Pause,         // also "back" in the menus
    FullScreen,
    Count
};

constexpr int kActionCount = static_cast<int>(Action::Count);

// Stable lower-case names ("steer_left"), as the store and scripts write them.
std::string_view actionName(Action action);
std::optional<Action> actionFromName(std::string_view name);

// Game-controller buttons and axes in SDL's standard layout (the names of the Xbox pad).
// clang-format off
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
// clang-format on

// One pad input an action can be bound to: a button, or one direction of an axis (a trigger
// only has the positive one).
struct PadInput {
    enum class Kind : std::uint8_t { None, Button, AxisPlus, AxisMinus };
    Kind kind = Kind::None;
    std::uint8_t index = 0;  // PadButton or PadAxis

    static PadInput button(PadButton b) { return {Kind::Button, static_cast<std::uint8_t>(b)}; }
    static PadInput axis(PadAxis a, bool positive) {
        return {positive ? Kind::AxisPlus : Kind::AxisMinus, static_cast<std::uint8_t>(a)};
    }
    bool bound() const { return kind != Kind::None; }
    friend bool operator==(const PadInput&, const PadInput&) = default;
};

// "a", "start", "dpad-up", "left-x+", "left-x-", "trigger-right+"; "none" when unbound.
std::string padInputName(PadInput input);
std::optional<PadInput> padInputFromName(std::string_view name);

}  // namespace engine
