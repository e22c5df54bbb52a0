#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Node;
class RigidBody;

// A new contact as one side sees it: every field describes the OTHER side. Delivered once,
// in the step two colliders start touching, to Component::onCollisionEnter on the node of
// each collider and, when it differs, on the node of that collider's rigid body.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidbody = nullptr;    // its rigid body; null for a static collider
    Node* node = nullptr;              // its rigid body's node, or its own node when static
    glm::vec3 point{0.0f};             // world metres; a contact point on the other collider's surface
    glm::vec3 normal{0.0f};            // world unit vector pointing from the other side toward this side
    glm::vec3 relativeVelocity{0.0f};  // m/s; this side's velocity minus the other's at the point, before the step
};

}  // namespace engine
