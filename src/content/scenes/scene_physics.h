#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace content {

// Owns the rigid-body world of the scene it sits in, so that the physics lives exactly as
// long as the scene: made when the scene is built (before any body wakes), gone when the
// scene is unloaded. Replaying a level builds a new one while the old scene still runs; the
// newest takes over the world's physics service and the old one drops out with its scene.
class ScenePhysics : public engine::Component {
public:
    explicit ScenePhysics(engine::World& world) : physics_(std::make_unique<engine::PhysicsWorld>(world)) {}
    engine::PhysicsWorld& physics() { return *physics_; }

private:
    std::unique_ptr<engine::PhysicsWorld> physics_;
};

}  // namespace content
