/*
 * Combines keyboard keys with axes and buttons set by name into one view of held states and
 * per-frame edges. Each frame runs in order: beginFrame clears the old edges, the setters record
 * what changed, then the queries read the result. Calling beginFrame after the setters would lose
 * that frame's presses. Names are resolved through the binding tables, whose row numbers also
 * index the stored axis and button states.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

// The initializer lists only refer to their keys; those arrays live as long as the table entries
// they initialise.
struct AxisBinding {
    std::string_view name;
    std::initializer_list<Key> negative;
    std::initializer_list<Key> positive;
};

// A row's position is its index into analogue_, so a new axis also needs a slot there. The same
// holds for kButtons and buttons_.
const AxisBinding kAxes[] = {
    {"Horizontal", {Key::LeftArrow, Key::A}, {Key::RightArrow, Key::D}},
    {"Vertical", {Key::DownArrow, Key::S}, {Key::UpArrow, Key::W}},
};

struct ButtonBinding {
    std::string_view name;
    std::initializer_list<Key> keys;
};

const ButtonBinding kButtons[] = {
    {"Jump", {Key::Space}},
};

// clang-format off
constexpr std::string_view kKeyNames[] = {
    "unknown",
    "space", "left-shift", "right-shift", "left-ctrl", "right-ctrl", "return", "escape", "backspace", "tab",
    "page-up", "page-down", "home", "end",
    "up", "down", "left", "right",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "one name per key");

}  // namespace

// The enum value is the index into the table. The static_assert checks the number of names but not
// their order, so a key inserted in the enum needs its name at the same place. Values out of range
// give "unknown".
std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so the text "unknown" is not accepted as a key. The match is exact, including
    // case.
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::beginFrame() {
    // held is left alone: a key that stays down remains held but no longer counts as pressed.
    for (KeyState& k : keys_) k.pressed = k.released = false;
    for (KeyState& b : buttons_) b.pressed = b.released = false;
}

void Input::setButtonState(KeyState& s, bool down) {
    // Repeated reports of the same state, such as keyboard auto-repeat, make no new edge. A press
    // and a release within one frame leave both edges set and held false.
    if (down == s.held) return;
    s.held = down;
    if (down)
        s.pressed = true;
    else
        s.released = true;
}

void Input::setKey(Key key, bool down) {
    // Count is the number of keys, one past the last real one, so it must not be used as an index.
    if (key == Key::Unknown || key == Key::Count) return;
    setButtonState(keys_[static_cast<std::size_t>(key)], down);
}

void Input::setAxis(std::string_view axis, float value) {
    const int i = axisIndex(axis);
    if (i >= 0) analogue_[static_cast<std::size_t>(i)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::setButton(std::string_view button, bool down) {
    const int i = buttonIndex(button);
    if (i >= 0) setButtonState(buttons_[static_cast<std::size_t>(i)], down);
}

// Goes through setButtonState, so whatever was held reports a release this frame instead of
// silently vanishing.
void Input::releaseAll() {
    for (KeyState& k : keys_) setButtonState(k, false);
    for (KeyState& b : buttons_) setButtonState(b, false);
    analogue_.fill(0.0f);
}

int Input::axisIndex(std::string_view axis) const {
    for (std::size_t i = 0; i < std::size(kAxes); ++i)
        if (kAxes[i].name == axis) return static_cast<int>(i);
    return -1;
}

int Input::buttonIndex(std::string_view button) const {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].name == button) return static_cast<int>(i);
    return -1;
}

float Input::getAxis(std::string_view axis) const {
    const int i = axisIndex(axis);
    if (i < 0) return 0.0f;
    const AxisBinding& b = kAxes[i];
    const bool neg = std::any_of(b.negative.begin(), b.negative.end(), [this](Key k) { return getKey(k); });
    const bool pos = std::any_of(b.positive.begin(), b.positive.end(), [this](Key k) { return getKey(k); });
    // Keys win over the analogue value. With A down and the analogue value at 0.8, Horizontal is
    // -1; with A and D both down it is 0, not 0.8.
    if (neg || pos) return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    return analogue_[static_cast<std::size_t>(i)];
}

bool Input::getButton(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0) return false;
    if (buttons_[static_cast<std::size_t>(i)].held) return true;
    for (Key k : kButtons[i].keys)
        if (getKey(k)) return true;
    return false;
}

// A button goes down when its first source does and up when its last one does, so two
// sources held in turn do not report extra edges. A tap inside one frame reports both.
bool Input::getButtonDown(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0) return false;
    // Works out whether a source was down when the frame began: it has no press this frame and is
    // either still held or was just released. A source released and pressed again in one frame
    // counts as not held before, so it gives a new press.
    const auto heldBefore = [](const KeyState& s) { return !s.pressed && (s.held || s.released); };
    const KeyState& own = buttons_[static_cast<std::size_t>(i)];
    bool anyPressed = own.pressed;
    bool anyHeldBefore = heldBefore(own);
    for (Key k : kButtons[i].keys) {
        anyPressed = anyPressed || state(k).pressed;
        anyHeldBefore = anyHeldBefore || heldBefore(state(k));
    }
    // If Space has been down since an earlier frame and the named button is pressed now,
    // anyHeldBefore is true and no second press is reported.
    return anyPressed && !anyHeldBefore;
}

bool Input::getButtonUp(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0) return false;
    bool anyReleased = buttons_[static_cast<std::size_t>(i)].released;
    for (Key k : kButtons[i].keys) anyReleased = anyReleased || state(k).released;
    // Letting go of one source while another is still held is not a release; getButton checks them
    // all.
    return anyReleased && !getButton(button);
}

// Looks at keyboard keys only; buttons and axes set by name do not count.
bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.held; });
}

}  // namespace engine
