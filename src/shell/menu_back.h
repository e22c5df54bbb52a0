#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

// "Back" in the menu scene: the pause action (Escape, the pad's Start) presses the way out of
// the top-most screen or dialog that shows, one step per press: a dialog closes, the level
// list goes back to the garage, the rider view to the bike view, the garage to the main menu,
// and the main menu asks whether to quit. The steps are pressed through their own buttons, so
// back does exactly what the player's click would.
class Menu_Back : public engine::Component {
public:
    struct Step {
        engine::Weak<engine::Node> panel;   // shown: this step applies
        engine::Weak<engine::Button> back;  // what it presses
    };
    // Top-most first.
    std::vector<Step> steps;
    // True while something else owns "back" (a key being bound).
    std::function<bool()> busy;

    void update() override;
    // Presses the first step whose panel shows; false when none does (or its button cannot
    // be pressed now).
    bool goBack();
};
