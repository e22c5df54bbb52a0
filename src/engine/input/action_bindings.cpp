/*
 * Keeps one ActionBinding per action in table_, indexed by the action's enum value, and searches,
 * edits and prints it. The ownerOf scans find which action holds an input. The swapping binders
 * call them first, hand that action the input being replaced, and only then write through setKey
 * or setPad, which look at no other action. text and parse turn one binding into a line and back,
 * using the shared key and pad names.
 */
#include "engine/input/action_bindings.h"

#include <sstream>

namespace engine {

ActionBindings ActionBindings::defaults() {
    ActionBindings b;
    // An action left out here would keep the empty entry from table_{}: both keys Unknown and no
    // pad input. The flag given to PadInput::axis picks the direction, so both steering actions
    // can share LeftX.
    const auto set = [&b](Action a, Key k0, Key k1, PadInput pad) {
        b.table_[index(a)] = ActionBinding{{k0, k1}, pad};
    };
    using K = Key;
    set(Action::Throttle, K::UpArrow, K::W, PadInput::axis(PadAxis::TriggerRight, true));
    set(Action::Brake, K::DownArrow, K::S, PadInput::axis(PadAxis::TriggerLeft, true));
    set(Action::SteerLeft, K::LeftArrow, K::A, PadInput::axis(PadAxis::LeftX, false));
    set(Action::SteerRight, K::RightArrow, K::D, PadInput::axis(PadAxis::LeftX, true));
    set(Action::Handbrake, K::Space, K::Unknown, PadInput::button(PadButton::A));
    set(Action::Boost, K::LeftShift, K::RightShift, PadInput::button(PadButton::X));
    set(Action::GearUp, K::PageUp, K::Unknown, PadInput::button(PadButton::RightShoulder));
    set(Action::GearDown, K::PageDown, K::Unknown, PadInput::button(PadButton::LeftShoulder));
    set(Action::Camera, K::C, K::Unknown, PadInput::button(PadButton::Y));
    set(Action::RightBike, K::G, K::Unknown, PadInput::button(PadButton::B));
    set(Action::BackToRoad, K::R, K::Unknown, PadInput::button(PadButton::Back));
    set(Action::PoliceLights, K::E, K::Unknown, PadInput::button(PadButton::DpadUp));
    set(Action::TiltRecentre, K::Y, K::Unknown, PadInput::button(PadButton::RightStick));
    set(Action::Pause, K::Escape, K::Unknown, PadInput::button(PadButton::Start));
    set(Action::FullScreen, K::F11, K::Unknown, PadInput{});
    return b;
}

std::optional<Action> ActionBindings::ownerOf(Key key, std::optional<Action> except) const {
    // Unknown marks an empty slot, so it has no owner. An empty `except` compares unequal to every
    // action, so the loop skips none; if two actions hold the key, the one earlier in the enum is
    // returned.
    if (key == Key::Unknown) return std::nullopt;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        if (a != except && table_[index(a)].hasKey(key)) return a;
    }
    return std::nullopt;
}

std::optional<Action> ActionBindings::ownerOf(PadInput pad, std::optional<Action> except) const {
    // Without this, an unbound input would match any action that has no pad input, such as
    // FullScreen in the defaults.
    if (!pad.bound()) return std::nullopt;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        if (a != except && table_[index(a)].pad == pad) return a;
    }
    return std::nullopt;
}

void ActionBindings::setKey(Action action, int slot, Key key) {
    // A slot outside 0 .. 1 changes nothing. `1 - slot` below names the other slot, which works
    // only while kKeySlots is 2.
    if (slot < 0 || slot >= ActionBinding::kKeySlots) return;
    ActionBinding& b = table_[index(action)];
    // The same key twice on one action is one binding.
    if (key != Key::Unknown && b.keys[static_cast<std::size_t>(1 - slot)] == key)
        b.keys[static_cast<std::size_t>(1 - slot)] = Key::Unknown;
    b.keys[static_cast<std::size_t>(slot)] = key;
}

void ActionBindings::setPad(Action action, PadInput pad) { table_[index(action)].pad = pad; }

// From the defaults, binding W to Handbrake's slot 0 finds Throttle as owner: Throttle becomes
// UpArrow and Space, Handbrake gets W, and Throttle is returned. The old key must be read before
// setKey overwrites it. If the other action already has that old key, its slot is emptied instead,
// so it never holds one key twice.
std::optional<Action> ActionBindings::bindKeySwapping(Action action, int slot, Key key) {
    if (slot < 0 || slot >= ActionBinding::kKeySlots) return std::nullopt;
    const std::optional<Action> other = ownerOf(key, action);
    const Key previous = table_[index(action)].keys[static_cast<std::size_t>(slot)];
    if (other) {
        ActionBinding& o = table_[index(*other)];
        for (Key& k : o.keys)
            if (k == key) k = previous != key && !o.hasKey(previous) ? previous : Key::Unknown;
    }
    setKey(action, slot, key);
    return other;
}

std::optional<Action> ActionBindings::bindPadSwapping(Action action, PadInput pad) {
    const std::optional<Action> other = ownerOf(pad, action);
    // Has to come before setPad, which overwrites the input being handed over. Giving Boost the
    // pad's A from the defaults leaves Handbrake with X.
    if (other) table_[index(*other)].pad = table_[index(action)].pad;
    setPad(action, pad);
    return other;
}

std::string ActionBindings::text(Action action) const {
    const ActionBinding& b = of(action);
    std::string keys;
    for (Key k : b.keys) {
        if (k == Key::Unknown) continue;
        if (!keys.empty()) keys += ",";
        keys += keyName(k);
    }
    return "keys=" + (keys.empty() ? std::string("none") : keys) + " pad=" + padInputName(b.pad);
}

// Parts are split at whitespace and may come in either order. `error` is written only on failure.
// Keys fill the slots from 0, so a lone key that text() printed from slot 1 comes back in slot 0.
std::optional<ActionBinding> ActionBindings::parse(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string part;
    ActionBinding b;
    bool sawKeys = false, sawPad = false;
    while (in >> part) {
        if (part.rfind("keys=", 0) == 0) {
            sawKeys = true;
            std::string list = part.substr(5);
            if (list == "none") continue;
            int slot = 0;
            std::istringstream names(list);
            for (std::string name; std::getline(names, name, ',');) {
                const std::optional<Key> key = keyFromName(name);
                if (!key || *key == Key::Unknown) {
                    error = "\"" + name + "\" is not a key name";
                    return std::nullopt;
                }
                // Checked before the write, so a third key is refused and never indexes past the
                // array.
                if (slot >= ActionBinding::kKeySlots) {
                    error = "more than " + std::to_string(ActionBinding::kKeySlots) + " keys";
                    return std::nullopt;
                }
                b.keys[static_cast<std::size_t>(slot++)] = *key;
            }
        } else if (part.rfind("pad=", 0) == 0) {
            sawPad = true;
            const std::optional<PadInput> pad = padInputFromName(part.substr(4));
            if (!pad) {
                error = "\"" + part.substr(4) + "\" is not a pad input";
                return std::nullopt;
            }
            b.pad = *pad;
        } else {
            error = "\"" + part + "\" is neither keys=... nor pad=...";
            return std::nullopt;
        }
    }
    if (!sawKeys || !sawPad) {
        // With both parts absent, as for empty text, the keys are reported as missing.
        error = sawKeys ? "pad=... is missing" : "keys=... is missing";
        return std::nullopt;
    }
    return b;
}

}  // namespace engine
