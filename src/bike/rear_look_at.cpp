#include "bike/rear_look_at.h"

#include <glm/geometric.hpp>

#include "engine/rotation.h"

void RearLookAt::update() {
    const engine::Node* t = target.get();
    if (!t) return;
    const glm::vec3 along = node().localPosition() - t->localPosition() + position;
    // A zero direction has no rotation to look along; keep the last one.
    if (glm::dot(along, along) < 1e-12f) return;
    node().setLocalRotation(engine::rotation::lookRotation(along));
}
