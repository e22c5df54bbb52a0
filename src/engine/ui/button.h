#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/ui_action.h"

namespace engine {

class Graphic;

// A pressable widget. Pointers that land on its rectangle (or on a graphic of a node below
// it that catches pointers) press it: onPointerDown when one goes down, onPointerUp when
// that pointer lets go (wherever it is), onClick when it lets go still over the button.
// Every pointer is its own press, so two fingers on two buttons work independently.
// A button that is not interactable gets no events and looks dimmed; it still keeps the
// pointer from what lies under it. A release always reaches the button the pointer went down
// on, even if it was hidden or made non-interactable meanwhile (a held control must let go);
// the click then does not happen.
class Button : public Component {
public:
    bool interactable = true;
    // Tinted by the state; null means the Graphic on the button's own node.
    Weak<Graphic> targetGraphic;
    glm::vec4 normalColour{1.0f};
    glm::vec4 pressedColour{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColour{0.78f, 0.78f, 0.78f, 0.5f};

    UiAction onClick;
    UiAction onPointerDown;
    UiAction onPointerUp;

    // Interactable and enabled on an active node: the button can be pressed now.
    bool pressable() const { return interactable && isActiveAndEnabled(); }
    // A pointer is down on it and still over it.
    bool pressed() const;
    bool pressedBy(int pointerId) const;
    glm::vec4 stateColour() const;
    Graphic* graphic() const;
    // Writes the state colour into the target graphic's tint.
    void applyTint();

    void onDisable() override;

private:
    friend class UiEvents;
    friend class UiSystem;
    struct Press {
        int pointer;
        bool over;
    };
    void beginPress(int pointer);
    // The pointer let go; clicks when it was still over the button and the button can still
    // be pressed.
    void endPress(int pointer, bool click);
    void setOver(int pointer, bool over);

    std::vector<Press> presses_;
};

}  // namespace engine
