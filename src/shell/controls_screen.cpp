/*
 * Lets the player rebind actions by editing bindings_, a working copy that commit() hands to the
 * Input, saves and redraws after each change. BeginCapture() arms a capture, update() polls for
 * the first accepted press, and offer() either applies it or parks it as a conflict until Swap()
 * or CancelConflict() settles it. A capture and a conflict are never open together: BeginCapture()
 * refuses while a conflict stands, and a capture is cleared before offer() runs. endedFrame_
 * remembers the frame in which either ended, so that busy() still holds for the rest of that
 * frame.
 */
#include "shell/controls_screen.h"

#include <cctype>
#include <cmath>
#include <iterator>

#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "shell/player_settings.h"

namespace {

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A binding's caption: a word of the text catalogue (so it follows the language), or a name
// that reads the same in every language (a letter, a digit, F1, LB).
struct Caption {
    std::string id;
    std::string plain;

    void showOn(engine::Text& t) const {
        if (!id.empty())
            t.setTextId(id);
        else
            t.setText(plain);
    }
    // Falls back to the plain caption without a catalogue, which is why word() fills in both
    // fields.
    std::string in(const engine::TextCatalog* texts) const { return id.empty() || !texts ? plain : texts->text(id); }
};

// Builds the catalogue id and a fallback from one name: "ls-left" gives the id
// "controls.input.ls_left" and the plain text "LS-LEFT".
Caption word(std::string_view name) {
    std::string id = "controls.input." + std::string(name);
    for (char& c : id)
        if (c == '-') c = '_';
    return {id, upper(std::string(name))};
}

// Short captions that fit a binding's button; the stored names stay the long ones.
Caption keyCaption(engine::Key k) {
    using engine::Key;
    switch (k) {
        case Key::Unknown: return {{}, "-"};
        case Key::Space: case Key::LeftShift: case Key::RightShift: case Key::LeftControl: case Key::RightControl:
        case Key::Return: case Key::Escape: case Key::Backspace: case Key::Tab: case Key::PageUp: case Key::PageDown:
        case Key::Home: case Key::End: case Key::UpArrow: case Key::DownArrow: case Key::LeftArrow:
        case Key::RightArrow:
            return word(engine::keyName(k));
        default: return {{}, upper(std::string(engine::keyName(k)))};
    }
}

Caption padCaption(engine::PadInput p) {
    if (!p.bound()) return {{}, "-"};
    // Sticks by side and direction; the triggers by their usual names.
    static const char* const kAxes[][2] = {{"ls-left", "ls-right"}, {"ls-down", "ls-up"}, {"rs-left", "rs-right"},
                                           {"rs-down", "rs-up"}};
    if (p.kind != engine::PadInput::Kind::Button) {
        // The row is the axis index and the column the direction, so index 1 with AxisPlus gives
        // "ls-up". An index past the four stick rows falls through to the trigger captions, which
        // have no direction.
        if (p.index < std::size(kAxes)) return word(kAxes[p.index][p.kind == engine::PadInput::Kind::AxisPlus ? 1 : 0]);
        return {{}, p.index == static_cast<int>(engine::PadAxis::TriggerLeft) ? "LT" : "RT"};
    }
    switch (static_cast<engine::PadButton>(p.index)) {
        case engine::PadButton::LeftShoulder: return {{}, "LB"};
        case engine::PadButton::RightShoulder: return {{}, "RB"};
        case engine::PadButton::LeftStick: return {{}, "L3"};
        case engine::PadButton::RightStick: return {{}, "R3"};
        case engine::PadButton::Back:
        case engine::PadButton::Guide:
        case engine::PadButton::Start:
        case engine::PadButton::DpadUp:
        case engine::PadButton::DpadDown:
        case engine::PadButton::DpadLeft:
        case engine::PadButton::DpadRight: return word(engine::padInputName(p));
        default: return {{}, upper(engine::padInputName(p))};
    }
}

}  // namespace

void Controls_Screen::start() {
    // Without an Input service the defaults from the member initialiser stay in place.
    if (const engine::Input* input = world().services().get<engine::Input>()) bindings_ = input->bindings();
    if (engine::Node* c = conflict.get()) c->setActive(false);
    refresh();
}

bool Controls_Screen::busy() const {
    // The frame test matters because the press that ends a capture still counts as pressed for
    // other code running later in the same frame. Without it, one Escape could cancel the capture
    // and also leave the screen.
    return capture_ || conflict_ || endedFrame_ == time().frameCount();
}

void Controls_Screen::Open() {
    // Reads the bindings afresh, so the rows show what the Input uses now, and drops a capture or
    // conflict left from before.
    if (const engine::Input* input = world().services().get<engine::Input>()) bindings_ = input->bindings();
    capture_.reset();
    conflict_.reset();
    if (engine::Node* c = conflict.get()) c->setActive(false);
    if (engine::Node* p = panel.get()) p->setActive(true);
    say("controls.hint");
    refresh();
}

void Controls_Screen::Back() {
    capture_.reset();
    conflict_.reset();
    if (engine::Node* p = panel.get()) p->setActive(false);
}

void Controls_Screen::BeginCapture(engine::Action action, int slot) {
    // Valid slots run from 0 to kPadSlot inclusive. Calling this during a capture simply moves the
    // capture to the new target.
    if (conflict_ || slot < 0 || slot > kPadSlot) return;
    capture_ = Capture{action, slot};
    say(slot == kPadSlot ? "controls.press_pad" : "controls.press_key");
}

// Call this only while capture_ is set, since it is dereferenced unchecked. A key slot listens to
// the keyboard alone and the pad slot to the pad alone. The half of the pair that was not captured
// stays unbound, and offer() uses the key being Unknown to recognise a pad input.
std::optional<std::pair<engine::Key, engine::PadInput>> Controls_Screen::capturedInput() const {
    const engine::Input* input = world().services().get<engine::Input>();
    if (!input) return std::nullopt;
    if (capture_->slot != kPadSlot) {
        // When several keys go down in one frame, the one with the lowest value wins. Escape is
        // left out because it cancels the capture.
        for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
            const auto key = static_cast<engine::Key>(k);
            if (key != engine::Key::Escape && input->getKeyDown(key)) return std::pair{key, engine::PadInput{}};
        }
        return std::nullopt;
    }
    for (int b = 0; b < static_cast<int>(engine::PadButton::Count); ++b) {
        const auto button = static_cast<engine::PadButton>(b);
        // Start stays the pad's pause, as Escape stays the keyboard's.
        if (button != engine::PadButton::Start && input->getPadButtonDown(button))
            return std::pair{engine::Key::Unknown, engine::PadInput::button(button)};
    }
    for (int a = 0; a < static_cast<int>(engine::PadAxis::Count); ++a) {
        const float v = input->getPadAxis(static_cast<engine::PadAxis>(a));
        // Small deflections must not bind: 0.5 is ignored, while -0.7 binds the minus direction of
        // that axis. Buttons were tried first, so a button pressed in the same frame wins over a
        // stick.
        if (std::abs(v) >= 0.6f)
            return std::pair{engine::Key::Unknown, engine::PadInput::axis(static_cast<engine::PadAxis>(a), v > 0.0f)};
    }
    return std::nullopt;
}

void Controls_Screen::update() {
    if (!capture_) return;
    const engine::Input* input = world().services().get<engine::Input>();
    // Cancelling is checked before capturing, and both inputs cancel whichever kind of slot is
    // waiting: Start also ends a key capture, and Escape a pad capture.
    if (input && (input->getKeyDown(engine::Key::Escape) || input->getPadButtonDown(engine::PadButton::Start))) {
        capture_.reset();
        endedFrame_ = time().frameCount();
        say("controls.hint");
        return;
    }
    if (const auto got = capturedInput()) {
        // The target is copied because the reset destroys it, and offer() may open a conflict,
        // which must not overlap the capture.
        const Capture target = *capture_;
        capture_.reset();
        endedFrame_ = time().frameCount();
        offer(target, got->first, got->second);
    }
}

void Controls_Screen::offer(const Capture& target, engine::Key key, engine::PadInput pad) {
    const std::optional<engine::Action> other =
        key != engine::Key::Unknown ? bindings_.ownerOf(key, target.action) : bindings_.ownerOf(pad, target.action);
    // Without another owner the last field only repeats the target action; the candidate is then
    // applied at once and that field plays no part.
    const Candidate c{target, key, pad, other.value_or(target.action)};
    if (!other) {
        apply(c, false);
        return;
    }
    // The bindings stay untouched while the question is open; the candidate holds everything
    // Swap() needs later.
    conflict_ = c;
    if (engine::Text* t = conflictText.get()) {
        const engine::TextCatalog* texts = world().services().get<engine::TextCatalog>();
        const std::string otherName =
            texts ? texts->text("controls.action." + std::string(engine::actionName(*other))) : std::string(engine::actionName(*other));
        // The caption goes into a sentence as an argument, so it has to be resolved to a string
        // here instead of being shown by id.
        const Caption input = key != engine::Key::Unknown ? keyCaption(key) : padCaption(pad);
        t->setTextId("controls.conflict", {{"input", input.in(texts)}, {"action", otherName}});
    }
    if (engine::Node* n = conflict.get()) n->setActive(true);
    say("controls.hint");
}

// The slot decides between pad and key, and swap between plain setting and the exchanging variant.
// Each path ends in commit(), so none of them can leave the Input or the store behind.
void Controls_Screen::apply(const Candidate& c, bool swap) {
    if (c.target.slot == kPadSlot) {
        if (swap)
            bindings_.bindPadSwapping(c.target.action, c.pad);
        else
            bindings_.setPad(c.target.action, c.pad);
    } else if (swap) {
        bindings_.bindKeySwapping(c.target.action, c.target.slot, c.key);
    } else {
        bindings_.setKey(c.target.action, c.target.slot, c.key);
    }
    commit();
    say("controls.hint");
}

void Controls_Screen::Swap() {
    if (!conflict_) return;
    // Copied before the reset, which destroys the stored candidate that apply() still needs.
    const Candidate c = *conflict_;
    conflict_.reset();
    endedFrame_ = time().frameCount();
    if (engine::Node* n = conflict.get()) n->setActive(false);
    apply(c, true);
}

// Nothing has to be undone, because offer() left the bindings alone.
void Controls_Screen::CancelConflict() {
    conflict_.reset();
    endedFrame_ = time().frameCount();
    if (engine::Node* n = conflict.get()) n->setActive(false);
    say("controls.hint");
}

void Controls_Screen::ResetToDefaults() {
    bindings_.resetToDefaults();
    commit();
    say("controls.reset_done");
}

// Pushes the whole set of bindings, not just the changed one. Either service may be absent:
// without a store the change lives only in the Input, without an Input it is only saved.
void Controls_Screen::commit() {
    if (engine::Input* input = world().services().get<engine::Input>()) input->setBindings(bindings_);
    if (platform::KeyValueStore* store = world().services().get<platform::KeyValueStore>())
        shell::settings::saveBindings(*store, bindings_);
    refresh();
}

void Controls_Screen::refresh() {
    // Redraws every row rather than the edited one, because a swap or a reset changes other rows
    // too. Texts that are not connected are skipped.
    for (const Row& r : rows) {
        const engine::ActionBinding& b = bindings_.of(r.action);
        for (int slot = 0; slot < 2; ++slot)
            if (engine::Text* t = r.texts[static_cast<std::size_t>(slot)].get())
                keyCaption(b.keys[static_cast<std::size_t>(slot)]).showOn(*t);
        if (engine::Text* t = r.texts[kPadSlot].get()) padCaption(b.pad).showOn(*t);
    }
}

void Controls_Screen::say(const std::string& id, engine::TextArgs args) {
    if (engine::Text* t = status.get()) t->setTextId(id, std::move(args));
}
