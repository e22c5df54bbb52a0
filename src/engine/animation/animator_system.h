#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/system.h"

namespace engine {

class Animator;
class World;

// Steps every enabled Animator once per frame, after the updates and routines (so a state
// played in update shows in the same frame), each in scaled or unscaled time as it asks.
class AnimatorSystem : public System {
public:
    // Registers with world.addSystem and world.services(); picks up animators already enabled.
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    static AnimatorSystem* of(World& world);

    void add(Animator* animator);
    void remove(Animator* animator);
    void afterUpdate() override;
    const char* profileName() const override { return "animation"; }

private:
    World& world_;
    std::vector<Weak<Animator>> animators_;  // in the order they were enabled
};

}  // namespace engine
