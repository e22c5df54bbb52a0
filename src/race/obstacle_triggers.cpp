/*
 * Turns the player's entry into a trigger volume into a push on the target and its delayed
 * removal. isPlayer filters the colliders; the handler then frees, pushes and schedules
 * destruction, in that order.
 */
#include "race/obstacle_triggers.h"

#include <glm/vec3.hpp>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

namespace {
const glm::vec3 kKnock{1.0f, 0.0f, 0.0f};  // m/s given to the object, towards world +X
}

bool Obstacle_Triggers::isPlayer(const engine::Collider& collider) {
    if (collider.node().compareTag("Player")) return true;
    const engine::RigidBody* body = collider.attachedRigidbody();
    return body && body->node().compareTag("Player");
}

void Obstacle_Triggers::onTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    engine::Node* object = target.get();
    if (!object) return;  // already removed
    if (engine::RigidBody* body = object->getComponent<engine::RigidBody>()) {
        // A kinematic body ignores forces, hence this switch first. Scaling by mass cancels out:
        // 20 kg gets an impulse of 20 and still gains 1 m/s.
        body->setIsKinematic(false);
        body->addForce(kKnock * body->mass(), engine::ForceMode::Impulse);
    } else {
        engine::log::error("Obstacle_Triggers on '", node().name(), "': target '", object->name(),
                           "' has no rigid body to knock over");
    }
    world().destroy(object, lifeTime);
}
