/*
 * Translates actions and pad inputs to stable text names and back. Each table is laid out in enum
 * order, so a name's position is the enum value and lookups by name are linear scans for an exact
 * match. ActionBindings::text and parse use the pad functions to write and read bindings.
 */
#include "engine/input/input_action.h"

#include <iterator>

namespace engine {
namespace {

constexpr std::string_view kActionNames[] = {
    "throttle",   "brake",       "steer_left",   "steer_right",   "handbrake",     "boost",
    "gear_up",    "gear_down",   "camera",       "right_bike",    "back_to_road",  "police_lights",
    "tilt_recentre", "pause",    "full_screen",
};
// Only the number of names is checked. Two names in the wrong order would still compile and attach
// to the wrong actions.
static_assert(std::size(kActionNames) == static_cast<std::size_t>(Action::Count), "one name per action");

constexpr std::string_view kButtonNames[] = {
    "a",   "b",           "x",          "y",        "back",      "guide",     "start",     "left-stick",
    "right-stick", "left-shoulder", "right-shoulder", "dpad-up", "dpad-down", "dpad-left", "dpad-right",
};
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(PadButton::Count), "one name per button");

constexpr std::string_view kAxisNames[] = {"left-x", "left-y", "right-x", "right-y", "trigger-left", "trigger-right"};
static_assert(std::size(kAxisNames) == static_cast<std::size_t>(PadAxis::Count), "one name per axis");

}  // namespace

std::string_view actionName(Action action) {
    const auto i = static_cast<std::size_t>(action);
    // "unknown" is not in the table, so actionFromName does not read it back.
    return i < std::size(kActionNames) ? kActionNames[i] : std::string_view("unknown");
}

std::optional<Action> actionFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kActionNames); ++i)
        if (kActionNames[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::string padInputName(PadInput input) {
    switch (input.kind) {
        case PadInput::Kind::Button:
            // index is a plain byte, so it is checked before use; one out of range ends up as
            // "none".
            if (input.index < std::size(kButtonNames)) return std::string(kButtonNames[input.index]);
            break;
        case PadInput::Kind::AxisPlus:
        case PadInput::Kind::AxisMinus:
            if (input.index < std::size(kAxisNames))
                return std::string(kAxisNames[input.index]) + (input.kind == PadInput::Kind::AxisPlus ? "+" : "-");
            break;
        case PadInput::Kind::None:
            break;
    }
    return "none";
}

std::optional<PadInput> padInputFromName(std::string_view name) {
    // "none" succeeds with an unbound input, while a name that isn't recognised gives nullopt;
    // parse relies on the difference.
    if (name == "none") return PadInput{};
    for (std::size_t i = 0; i < std::size(kButtonNames); ++i)
        if (kButtonNames[i] == name) return PadInput::button(static_cast<PadButton>(i));
    if (name.size() < 2) return std::nullopt;
    // What is left must be an axis name plus a direction: "left-x-" splits into "left-x" and '-',
    // giving LeftX with AxisMinus. A bare "left-x" is refused.
    const char sign = name.back();
    if (sign != '+' && sign != '-') return std::nullopt;
    name.remove_suffix(1);
    for (std::size_t i = 0; i < std::size(kAxisNames); ++i)
        if (kAxisNames[i] == name) {
            // Relies on both triggers coming last in PadAxis; an axis added after them would be
            // treated as a trigger and lose its '-' direction.
            const bool trigger = i >= static_cast<std::size_t>(PadAxis::TriggerLeft);
            if (trigger && sign == '-') return std::nullopt;  // a trigger only goes one way
            return PadInput::axis(static_cast<PadAxis>(i), sign == '+');
        }
    return std::nullopt;
}

}  // namespace engine
