#pragma once

namespace engine {

class Button;
class Node;

// Presses widgets by node rather than by screen position: for scripted inputs and tests.
// The node is the button's node or one below it (its label, its picture), as a real touch
// would land there. Each call says whether it reached a button that can be pressed; a miss
// is logged with the node's path.
class UiEvents {
public:
    // The pointer id scripted presses use; real pointers are 0 (mouse) and up.
    static constexpr int kScriptPointer = -1;

    static bool pointerDown(Node& node);
    // Releases a press made by pointerDown on the same button, then clicks if the button can
    // still be pressed.
    static bool pointerUp(Node& node);
    // Down and up at once: a tap.
    static bool click(Node& node);

    // The enabled Button on this node or its nearest ancestor with one.
    static Button* buttonFor(Node& node);
};

}  // namespace engine
