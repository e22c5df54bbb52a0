#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"

namespace engine {

// Turns its node at a constant rate about one of the node's own axes, in scaled time, so a
// paused game holds it. Switched on and off with setEnabled.
class ConstantRotation : public Component {
public:
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // local axis; need not be unit length (a zero axis turns nothing)
    float degreesPerSecond = 20.0f;    // positive turns counter-clockwise seen from the axis' tip

    void update() override;
};

}  // namespace engine
