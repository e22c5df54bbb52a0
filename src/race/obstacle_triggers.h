#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Collider;
class Node;
}  // namespace engine

// On the trigger volume around a loose obstacle: when the player's bike rides in, the object
// is knocked over (its kinematic body set free and pushed 1 m/s towards world +X) and removed
// lifeTime seconds later. Every entry pushes again; the first removal wins.
class Obstacle_Triggers : public engine::Component {
public:
    engine::Weak<engine::Node> target;  // the loose object; a kinematic rigid body until hit
    float lifeTime = 10.0f;             // seconds the knocked object stays

    // True for a collider of the player's bike: tagged "Player" on its own node or on the
    // node of the body it belongs to (the bike's wheels carry their own colliders).
    static bool isPlayer(const engine::Collider& collider);

    void onTriggerEnter(engine::Collider& other) override;
};
