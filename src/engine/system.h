#pragma once

#include <type_traits>

namespace engine {

// An engine service that takes part in the frame: physics, animation, audio, rendering.
// The world calls these at fixed points of the frame order (see docs/architecture.md).
class System {
public:
    // The moments a system type overrides; the world calls (and the frame profile times) only those.
    enum Moments : unsigned { kPhysicsStep = 1, kAfterUpdate = 2, kAfterLateUpdate = 4 };
    template <class S>
    static constexpr unsigned momentsOf() {
        if constexpr (std::is_same_v<S, System>) return kPhysicsStep | kAfterUpdate | kAfterLateUpdate;  // unknown
        unsigned m = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&S::physicsStep), void (System::*)(float)>; })
            m |= kPhysicsStep;
        if constexpr (!requires { requires std::is_same_v<decltype(&S::afterUpdate), void (System::*)()>; })
            m |= kAfterUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&S::afterLateUpdate), void (System::*)()>; })
            m |= kAfterLateUpdate;
        return m;
    }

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
    // The active scene is about to be replaced by the one just built: its nodes are all still
    // there, for a last look.
    virtual void sceneUnloading() {}
};

}  // namespace engine
