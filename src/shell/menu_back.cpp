/*
 * Checks the pause action each frame and, unless busy, walks the steps in order to find the button
 * to press.
 */
#include "shell/menu_back.h"

#include "engine/input/input.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_events.h"
#include "engine/world.h"

void Menu_Back::update() {
    const engine::Input* input = world().services().get<engine::Input>();
    if (input && input->actionPressed(engine::Action::Pause) && !(busy && busy())) goBack();
}

bool Menu_Back::goBack() {
    for (const Step& s : steps) {
        const engine::Node* panel = s.panel.get();
        if (!panel || !panel->activeInHierarchy()) continue;
        engine::Button* b = s.back.get();
        // The first shown panel ends the search even if its button fails, so nothing beneath it is
        // pressed.
        return b && engine::UiEvents::click(b->node());
    }
    return false;
}
