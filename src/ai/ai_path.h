#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

// One racing path: the ordered chain of path nodes a computer rider follows (and, for the
// player's reference path, along which the player's progress is measured). The component sits
// on the path's root node; the nodes belong to the scene, the path only refers to them, so an
// entry reads as empty once its node is destroyed.
//
// Every shipped path names the node at index i "Node_" + i (no leading zeros): the driver
// reads the next index from that name, not from the node's place in the list.
class AI_Path : public engine::Component {
public:
    glm::vec4 lineColor{0.0f};                      // r g b a of the editor lines; not used in the game
    std::vector<engine::Weak<engine::Node>> nodes;  // riding order; index 0 is the first node

    // The node at index i, or null when i lies outside the list or the node is gone.
    engine::Node* nodeAt(int i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= nodes.size()) return nullptr;
        return nodes[static_cast<std::size_t>(i)].get();
    }
    int nodeCount() const { return static_cast<int>(nodes.size()); }
};
