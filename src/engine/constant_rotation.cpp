#include "engine/constant_rotation.h"

#include <glm/geometric.hpp>

#include "engine/node.h"
#include "engine/rotation.h"
#include "engine/time.h"

namespace engine {

void ConstantRotation::update() {
    if (glm::length(axis) <= 0.0f) return;
    const float degrees = degreesPerSecond * time().deltaTime();
    // Post-multiplied: the axis is the node's own, whatever its parent does.
    node().setLocalRotation(
        glm::normalize(node().localRotation() * rotation::angleAxis(degrees, glm::normalize(axis))));
}

}  // namespace engine
