#pragma once

namespace engine {

// An engine service that takes part in the frame: physics, animation, audio, rendering.
// The world calls these at fixed points of the frame order (see docs/architecture.md).
class System {
public:
    virtual ~System() = default;
    // The system's name in the frame profile ("physics", "animation", ...).
    virtual const char* profileName() const { return "system"; }
    // After the components' fixedUpdate of each physics step: step the simulation and
    // report collisions and triggers. dt is the fixed step in seconds.
    virtual void physicsStep(float /*dt*/) {}
    // After update and the routines: animation and its inverse-kinematics pass.
    virtual void afterUpdate() {}
    // After lateUpdate: audio listener, particles, anything that reads final poses.
    virtual void afterLateUpdate() {}
    // A node is about to be destroyed; drop whatever refers to it.
    virtual void sceneUnloading() {}
};

}  // namespace engine
