/*
 * Holds the current frame's device state and answers the game's questions about it. Backend calls
 * store levels, and setButtonState turns each change of a key or button into a pressed or released
 * flag. Queries look up an action's sources in bindings_ and merge them, while named axes and
 * buttons add values written directly by name. beginFrame must run before a frame's events,
 * because it records which actions were held and clears the flags. Connected pads, per-model
 * responses and a pending rumble are kept alongside.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/action_bindings.h"

namespace engine {
namespace {

// The named axes and buttons older code reads, each made of actions.
struct AxisBinding {
    std::string_view name;
    Action negative;
    Action positive;
};

// A row's position is also its index in analogue_, so a new row needs that array enlarged.
const AxisBinding kAxes[] = {
    {"Horizontal", Action::SteerLeft, Action::SteerRight},
    {"Vertical", Action::Brake, Action::Throttle},
};

struct ButtonBinding {
    std::string_view name;
    Action action;
};

// Rows index buttons_ in the same way, and that array has one entry.
const ButtonBinding kButtons[] = {
    {"Jump", Action::Handbrake},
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

// The key's numeric value is the index into the names; a value past the table reads as "unknown".
std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1 so that "unknown" is not accepted as a key, which makes ActionBindings::parse
    // refuse it.
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::beginFrame() {
    // Axes have no pressed or released flags, so this snapshot is what lets actionPressed and
    // getButtonUp notice them crossing kHeldValue. It must be taken before new events change the
    // levels.
    for (int a = 0; a < kActionCount; ++a) heldLastFrame_[static_cast<std::size_t>(a)] = actionHeld(static_cast<Action>(a));
    for (KeyState& k : keys_) k.pressed = k.released = false;
    for (KeyState& b : buttons_) b.pressed = b.released = false;
    for (KeyState& b : pad_) b.pressed = b.released = false;
    padMoved_ = false;
}

// Repeated reports of the same level are ignored, so a key reported down again while held is no
// new press. A tap within one frame leaves held false with both pressed and released set.
void Input::setButtonState(KeyState& s, bool down) {
    if (down == s.held) return;
    s.held = down;
    if (down)
        s.pressed = true;
    else
        s.released = true;
}

void Input::setKey(Key key, bool down) {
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

void Input::setPadButton(PadButton button, bool down) {
    if (button >= PadButton::Count) return;
    setButtonState(pad_[static_cast<std::size_t>(button)], down);
}

void Input::setPadAxis(PadAxis axis, float value) {
    if (axis >= PadAxis::Count) return;
    // A non-finite reading counts as rest, since std::clamp would let NaN through.
    const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    // Stays set until beginFrame, even if the axis returns to 0 within the frame.
    if (v != 0.0f) padMoved_ = true;
    padAxes_[static_cast<std::size_t>(axis)] = v;
}

// Goes through setButtonState so that whatever was held gets its released flag. Axes just drop to
// 0; heldLastFrame_ is left alone, so getButtonUp can still report an action that an axis was
// holding.
void Input::releaseAll() {
    for (KeyState& k : keys_) setButtonState(k, false);
    for (KeyState& b : buttons_) setButtonState(b, false);
    for (KeyState& b : pad_) setButtonState(b, false);
    analogue_.fill(0.0f);
    padAxes_.fill(0.0f);
}

// A known id has its entry replaced, so reporting a pad twice does not list it twice.
void Input::padConnected(const PadInfo& pad) {
    for (PadInfo& p : pads_)
        if (p.id == pad.id) {
            p = pad;
            return;
        }
    pads_.push_back(pad);
}

void Input::padDisconnected(int id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [id](const PadInfo& p) { return p.id == id; });
    // An id that is not listed is not counted as a disconnect.
    if (it == pads_.end()) return;
    pads_.erase(it);
    ++padDisconnects_;
    // pad_ and padAxes_ are one state shared by all pads, so they are reset only when the last pad
    // goes.
    if (pads_.empty()) {
        // A pulled cable must not leave the throttle open.
        for (KeyState& b : pad_) setButtonState(b, false);
        padAxes_.fill(0.0f);
    }
}

// Strength is low + high: with 0.5 + 0.2 pending, a request of 0.3 + 0.3 is dropped. A tie keeps
// the earlier one, and a winner replaces the whole request, duration included.
void Input::rumble(const RumbleRequest& request) {
    // The stronger of two requests in one frame wins.
    if (!rumble_ || request.low + request.high > rumble_->low + rumble_->high) rumble_ = request;
}

// Reading also empties the slot, so a request is handed out once.
std::optional<RumbleRequest> Input::takeRumble() { return std::exchange(rumble_, std::nullopt); }

void Input::setBindings(const ActionBindings& bindings) { bindings_ = bindings; }

void Input::setPadResponse(const std::string& guid, const AnalogueResponse& response) {
    for (auto& [g, r] : responses_)
        if (g == guid) {
            r = response.clamped();
            return;
        }
    responses_.emplace_back(guid, response.clamped());
}

// The reference may point into responses_, so don't keep it across a setPadResponse call: adding a
// model can move the elements.
const AnalogueResponse& Input::padResponse(const std::string& guid) const {
    for (const auto& [g, r] : responses_)
        if (g == guid) return r;
    return defaultResponse_;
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

// A held key gives 1 at once, whatever the pad reads. Otherwise an axis counts only in its bound
// direction: left-x at -0.6 gives SteerLeft 0.6 and SteerRight 0. The index checks are needed
// because PadInput stores a plain byte.
float Input::actionValue(Action action) const {
    if (action >= Action::Count) return 0.0f;
    const ActionBinding& b = bindings_.of(action);
    for (Key k : b.keys)
        if (k != Key::Unknown && getKey(k)) return 1.0f;
    switch (b.pad.kind) {
        case PadInput::Kind::Button:
            return b.pad.index < pad_.size() && pad_[b.pad.index].held ? 1.0f : 0.0f;
        case PadInput::Kind::AxisPlus:
            return b.pad.index < padAxes_.size() ? std::max(padAxes_[b.pad.index], 0.0f) : 0.0f;
        case PadInput::Kind::AxisMinus:
            return b.pad.index < padAxes_.size() ? std::max(-padAxes_[b.pad.index], 0.0f) : 0.0f;
        case PadInput::Kind::None:
            break;
    }
    return 0.0f;
}

// An action goes down when its first source does, so two sources held in turn report one
// press; a key let go and pressed again between two frames is a new press.
bool Input::actionPressed(Action action) const {
    if (action >= Action::Count) return false;
    // Works out the state at the start of the frame from the flags: held or released without a
    // press means it was already down. Released and pressed again has pressed set, so it counts as
    // new.
    const auto heldBefore = [](const KeyState& s) { return !s.pressed && (s.held || s.released); };
    const ActionBinding& b = bindings_.of(action);
    bool anyPressed = false, anyHeldBefore = false;
    const auto source = [&](const KeyState& s) {
        anyPressed = anyPressed || s.pressed;
        anyHeldBefore = anyHeldBefore || heldBefore(s);
    };
    for (Key k : b.keys)
        if (k != Key::Unknown) source(state(k));
    if (b.pad.kind == PadInput::Kind::Button && b.pad.index < pad_.size()) source(pad_[b.pad.index]);
    if ((b.pad.kind == PadInput::Kind::AxisPlus || b.pad.kind == PadInput::Kind::AxisMinus) &&
        b.pad.index < padAxes_.size()) {
        // An axis press is a crossing of kHeldValue: 0.3 to 0.6 is a press, 0.6 to 0.7 is not.
        // wasHeld belongs to the whole action, so a trigger crossing while a key already held the
        // action gives no second press.
        const float v = b.pad.kind == PadInput::Kind::AxisPlus ? padAxes_[b.pad.index] : -padAxes_[b.pad.index];
        const bool wasHeld = heldLastFrame_[static_cast<std::size_t>(action)];
        anyPressed = anyPressed || (v >= kHeldValue && !wasHeld);
        anyHeldBefore = anyHeldBefore || (wasHeld && v >= kHeldValue);
    }
    return anyPressed && !anyHeldBefore;
}

float Input::getAxis(std::string_view axis) const {
    const int i = axisIndex(axis);
    if (i < 0) return 0.0f;
    const AxisBinding& b = kAxes[i];
    const float v = actionValue(b.positive) - actionValue(b.negative);
    // Tested apart from v, because opposite inputs cancel to 0: with left and right both held, the
    // axis must read 0 and not fall back to the value from setAxis.
    const bool used = actionValue(b.positive) > 0.0f || actionValue(b.negative) > 0.0f;
    return used ? v : analogue_[static_cast<std::size_t>(i)];
}

bool Input::getButton(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0) return false;
    return buttons_[static_cast<std::size_t>(i)].held || actionHeld(kButtons[i].action);
}

bool Input::getButtonDown(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0) return false;
    const KeyState& own = buttons_[static_cast<std::size_t>(i)];
    const bool ownHeldBefore = !own.pressed && (own.held || own.released);
    const Action a = kButtons[i].action;
    // Extends the first-source rule across the written state and the action: if Space already
    // holds Handbrake, setButton("Jump", true) gives no new press.
    const bool actionHeldBefore = heldLastFrame_[static_cast<std::size_t>(a)] && actionHeld(a) && !actionPressed(a);
    return (own.pressed || actionPressed(kButtons[i].action)) && !ownHeldBefore && !actionHeldBefore;
}

// Up once the last source is let go; a tap inside one frame reports it too.
bool Input::getButtonUp(std::string_view button) const {
    const int i = buttonIndex(button);
    if (i < 0 || getButton(button)) return false;
    if (buttons_[static_cast<std::size_t>(i)].released) return true;
    const ActionBinding& b = bindings_.of(kButtons[i].action);
    for (Key k : b.keys)
        if (k != Key::Unknown && getKeyUp(k)) return true;
    if (b.pad.kind == PadInput::Kind::Button && b.pad.index < pad_.size() && pad_[b.pad.index].released) return true;
    // Reached when no released flag explains the change, as when a trigger falls below kHeldValue:
    // the action was held at beginFrame and is not now.
    return heldLastFrame_[static_cast<std::size_t>(kButtons[i].action)];
}

bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.held; });
}

bool Input::keysOrPadActive() const {
    // pressed is included so that a tap already over by the time of the query still counts.
    const auto used = [](const KeyState& k) { return k.held || k.pressed; };
    return std::any_of(keys_.begin(), keys_.end(), used) || std::any_of(pad_.begin(), pad_.end(), used) ||
           padMoved_ || std::any_of(padAxes_.begin(), padAxes_.end(), [](float v) { return v != 0.0f; });
}

}  // namespace engine
