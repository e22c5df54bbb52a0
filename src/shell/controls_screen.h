#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/input/action_bindings.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace engine {
class Node;
}  // namespace engine

// The controls screen: every action with its two keys and its pad input. Pressing a binding
// waits for the next key or pad input (Escape cancels) and binds it; an input that another
// action has shows the conflict, which the player resolves by swapping (the other action gets
// what this slot had) or cancels. "Reset" brings back the defaults. Every change goes to the
// store and the Input at once.
class Controls_Screen : public engine::Component {
public:
    static constexpr int kPadSlot = engine::ActionBinding::kKeySlots;  // slot index of the pad input

    struct Row {
        engine::Action action{};
        std::array<engine::Weak<engine::Text>, 3> texts;  // key 0, key 1, pad
    };
    engine::Weak<engine::Node> panel;
    std::vector<Row> rows;
    engine::Weak<engine::Text> status;
    engine::Weak<engine::Node> conflict;
    engine::Weak<engine::Text> conflictText;

    void start() override;
    void update() override;

    void Open();
    void Back();
    void BeginCapture(engine::Action action, int slot);
    void Swap();
    void CancelConflict();
    void ResetToDefaults();

    bool capturing() const { return capture_.has_value(); }
    // A capture or a conflict is open, or one ended this frame: "back" is its own then.
    bool busy() const;
    const engine::ActionBindings& bindings() const { return bindings_; }

private:
    struct Capture {
        engine::Action action{};
        int slot = 0;
    };
    struct Candidate {
        Capture target;
        engine::Key key = engine::Key::Unknown;
        engine::PadInput pad;
        engine::Action other{};
    };
    std::optional<std::pair<engine::Key, engine::PadInput>> capturedInput() const;
    void offer(const Capture& target, engine::Key key, engine::PadInput pad);
    void apply(const Candidate& c, bool swap);
    void commit();
    void refresh();
    void say(const std::string& id, engine::TextArgs args = {});

    engine::ActionBindings bindings_ = engine::ActionBindings::defaults();
    std::optional<Capture> capture_;
    std::optional<Candidate> conflict_;
    long endedFrame_ = -1;
};
