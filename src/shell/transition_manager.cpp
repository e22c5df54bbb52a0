/*
 * Moves the camera by a share of the remaining way each frame, so it starts fast and slows down
 * near the viewpoint. start puts it on viewpoint 0 at once; update then steps the index on N and
 * eases. Both get the viewpoint from target and leave the camera alone when that is null.
 */
#include "shell/transition_manager.h"

#include <algorithm>
#include <cstddef>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/world.h"

void Transition_Manager::start() {
    currentIndex = 0;
    engine::Camera* cam = theCam.get();
    engine::Node* first = target();
    if (!cam || !first) return;
    cam->node().setPosition(first->position());
    cam->node().setLocalEulerAngles(first->localEulerAngles());
}

void Transition_Manager::update() {
    const auto* input = world().services().get<engine::Input>();
    // The empty check keeps the modulo from dividing by zero. With three viewpoints, index 2 goes
    // back to 0.
    if (input && input->getKeyDown(engine::Key::N) && !allPoints.empty())
        currentIndex = (currentIndex + 1) % static_cast<int>(allPoints.size());

    engine::Camera* cam = theCam.get();
    engine::Node* point = target();
    if (!cam || !point) return;
    // At 10 per second a frame of 0.02 seconds covers 0.2 of the way; the cap keeps frames longer
    // than 0.1 seconds from overshooting.
    const float t = std::min(lerpSpeed * time().deltaTime(), 1.0f);
    engine::Node& n = cam->node();
    n.setPosition(engine::mathf::lerp(n.position(), point->position(), t));
    const glm::vec3 from = n.localEulerAngles(), to = point->localEulerAngles();
    n.setLocalEulerAngles({engine::mathf::lerpAngle(from.x, to.x, t), engine::mathf::lerpAngle(from.y, to.y, t),
                           engine::mathf::lerpAngle(from.z, to.z, t)});
}

engine::Node* Transition_Manager::target() {
    engine::Node* point = nullptr;
    if (currentIndex >= 0 && static_cast<std::size_t>(currentIndex) < allPoints.size())
        point = allPoints[static_cast<std::size_t>(currentIndex)].get();
    if (!point && !warned_) {
        // A scene fault; the camera stays where it is rather than reading past the list.
        engine::log::warning("Transition_Manager: viewpoint ", currentIndex, " of ", allPoints.size(),
                             " does not exist; the camera stays put");
        warned_ = true;
    }
    // Rearms the warning, so a viewpoint that goes missing later is logged again.
    if (point) warned_ = false;
    return point;
}
