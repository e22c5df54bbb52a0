#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key.h"
#include "engine/input/input_action.h"

namespace engine {

// The inputs bound to one action: up to two keys and one pad input.
struct ActionBinding {
    static constexpr int kKeySlots = 2;
    std::array<Key, kKeySlots> keys{Key::Unknown, Key::Unknown};
    PadInput pad;

    bool hasKey(Key key) const { return key != Key::Unknown && (keys[0] == key || keys[1] == key); }
    friend bool operator==(const ActionBinding&, const ActionBinding&) = default;
};

// Which key or pad input does which action. A key or a pad input belongs to one action at
// most: binding it elsewhere is a conflict, which the caller either resolves with swap()
// (the other action takes what this one had) or leaves by not binding.
class ActionBindings {
public:
    // The README's controls table.
    static ActionBindings defaults();

    const ActionBinding& of(Action action) const { return table_[index(action)]; }

    // The action other than `except` that already uses the input, if any.
    std::optional<Action> ownerOf(Key key, std::optional<Action> except = std::nullopt) const;
    std::optional<Action> ownerOf(PadInput pad, std::optional<Action> except = std::nullopt) const;

    // Binds without looking at other actions (the caller checked ownerOf, or means to swap).
    void setKey(Action action, int slot, Key key);
    void setPad(Action action, PadInput pad);
    // Binds and resolves a conflict by giving the other action what this slot had before.
    // Returns the action that changed with it, if any.
    std::optional<Action> bindKeySwapping(Action action, int slot, Key key);
    std::optional<Action> bindPadSwapping(Action action, PadInput pad);
    void resetToDefaults() { *this = defaults(); }

    // One action's binding as text, e.g. "keys=left,a pad=left-x-"; parse() reads it back
    // and says what was wrong with a bad one.
    std::string text(Action action) const;
    static std::optional<ActionBinding> parse(std::string_view text, std::string& error);

    friend bool operator==(const ActionBindings&, const ActionBindings&) = default;

private:
    static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
    std::array<ActionBinding, kActionCount> table_{};
};

}  // namespace engine
