/*
 * Keeps one entry per pointer held on a button and turns presses and releases into events and a
 * tint. beginPress() adds the entry, setOver() records whether the pointer is still on the button,
 * and endPress() removes it and decides on the click.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Button::pressed() const {
    return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.over; });
}

// Unlike pressed(), this also counts a pointer that has slid off the button.
bool Button::pressedBy(int pointerId) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointerId; });
}

glm::vec4 Button::stateColour() const {
    if (!interactable) return disabledColour;
    return pressed() ? pressedColour : normalColour;
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return node().getComponent<Graphic>();
}

void Button::applyTint() {
    if (Graphic* g = graphic()) g->tint_ = enabled() ? stateColour() : glm::vec4(1.0f);
}

void Button::onDisable() {
    // Presses are kept: the pointer's release still reaches a button hidden in mid-press, so
    // a control hidden while held does not stay held down.
    if (Graphic* g = graphic()) g->tint_ = glm::vec4(1.0f);
}

void Button::beginPress(int pointer) {
    // A pointer has at most one entry, so a repeated press replaces the old one.
    std::erase_if(presses_, [&](const Press& p) { return p.pointer == pointer; });
    presses_.push_back({pointer, true});
    applyTint();
    onPointerDown.invoke();
}

void Button::endPress(int pointer, bool click) {
    const auto it =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointer; });
    if (it == presses_.end()) return;
    const bool over = it->over;
    presses_.erase(it);
    applyTint();
    onPointerUp.invoke();
    // pressable() is asked after onPointerUp, so a handler that disables the button also stops the
    // click.
    if (click && over && pressable()) onClick.invoke();
}

void Button::setOver(int pointer, bool over) {
    for (Press& p : presses_)
        if (p.pointer == pointer) p.over = over;
}

}  // namespace engine
