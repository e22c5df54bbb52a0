/*
 * Glides a node from one sweep point to the next by closing a share of the remaining gap in each
 * update. NextPos only changes the index; the next update picks up the new point, and an index
 * past the end leaves the node at rest.
 */
#include "race/starting_effect.h"

#include <glm/vec3.hpp>

#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/time.h"

void Starting_Effect::NextPos() { currentIndex += 1; }

engine::Node* Starting_Effect::target() {
    engine::Node* point = nullptr;
    if (currentIndex >= 0 && static_cast<std::size_t>(currentIndex) < allPoints.size())
        point = allPoints[static_cast<std::size_t>(currentIndex)].get();
    // A scene with too few sweep points holds the camera where it is instead of failing.
    if (!point && reportedIndex_ != currentIndex) {
        reportedIndex_ = currentIndex;
        engine::log::warning("Starting_Effect: no sweep point at index ", currentIndex, " of ", allPoints.size());
    }
    return point;
}

void Starting_Effect::onEnable() {
    currentIndex = 0;
    if (allPoints.empty()) return;
    if (engine::Node* first = allPoints.front().get()) {
        node().setPosition(first->position());
        node().setLocalEulerAngles(first->eulerAngles());
    }
}

void Starting_Effect::update() {
    engine::Node* point = target();
    if (!point) return;
    // Because t is a share of the way still left, the glide slows as it nears the point: at speed
    // 10 and a 0.02 s frame, t is 0.2, so a gap of 5 units becomes 4.
    const float t = lerpSpeed * time().deltaTime();
    node().setPosition(engine::mathf::lerp(node().position(), point->position(), t));
    const glm::vec3 from = node().eulerAngles();
    const glm::vec3 to = point->eulerAngles();
    node().setEulerAngles({engine::mathf::lerpAngle(from.x, to.x, t), engine::mathf::lerpAngle(from.y, to.y, t),
                           engine::mathf::lerpAngle(from.z, to.z, t)});
}
