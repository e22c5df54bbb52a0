/*
 * Presses and releases a button found by walking up from a node, through the same beginPress and
 * endPress that UiSystem calls for real pointers.
 */
#include "engine/ui/ui_events.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"

namespace engine {

Button* UiEvents::buttonFor(Node& node) {
    // A disabled button does not end the search; an enabled one further up can still be found.
    for (Node* n = &node; n; n = n->parent())
        for (Button* b : n->getComponents<Button>())
            if (b->enabled()) return b;
    return nullptr;
}

bool UiEvents::pointerDown(Node& node) {
    Button* b = buttonFor(node);
    if (!b) {
        log::warning("UI: no button at '", node.path(), "' to press");
        return false;
    }
    if (!b->pressable()) {
        log::info("UI: button '", b->node().path(), "' is hidden or not interactable; press ignored");
        return false;
    }
    b->beginPress(kScriptPointer);
    return true;
}

bool UiEvents::pointerUp(Node& node) {
    Button* b = buttonFor(node);
    if (!b || !b->pressedBy(kScriptPointer)) {
        log::warning("UI: '", node.path(), "' was not pressed; release ignored");
        return false;
    }
    b->endPress(kScriptPointer, true);
    return true;
}

// A refused press stops here, so the release is neither tried nor logged.
bool UiEvents::click(Node& node) { return pointerDown(node) && pointerUp(node); }

}  // namespace engine
