#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

// Keeps a linkage part (a rear shock, a chain guard) pointing at another node of the same
// parent every frame: its local rotation looks along its own local position minus the
// target's, plus `position`.
class RearLookAt : public engine::Component {
public:
    engine::Weak<engine::Node> target;
    glm::vec3 position{0.0f};  // offset added to the look direction, parent frame, metres

    void update() override;
};
