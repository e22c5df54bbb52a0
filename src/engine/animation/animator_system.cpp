/*
 * Keeps weak references to the enabled animators and steps them after the world's updates. The
 * constructor registers the system both as a world system and as a service, and the destructor
 * takes both back.
 */
#include "engine/animation/animator_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/world.h"

namespace engine {

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    world_.addSystem(this);
    world_.services().set<AnimatorSystem>(this);
    for (Animator* a : world_.findObjectsOfType<Animator>())
        if (a->isActiveAndEnabled()) add(a);
}

AnimatorSystem::~AnimatorSystem() {
    world_.removeSystem(this);
    // Cleared only while it still names this system, so another one registered since then stays
    // reachable.
    if (world_.services().get<AnimatorSystem>() == this) world_.services().set<AnimatorSystem>(nullptr);
}

AnimatorSystem* AnimatorSystem::of(World& world) { return world.services().get<AnimatorSystem>(); }

void AnimatorSystem::add(Animator* animator) {
    for (const auto& a : animators_)
        if (a.get() == animator) return;
    animators_.emplace_back(animator);
}

void AnimatorSystem::remove(Animator* animator) {
    std::erase_if(animators_, [&](const Weak<Animator>& a) { return !a || a.get() == animator; });
}

void AnimatorSystem::afterUpdate() {
    // Events may enable or disable animators; step the ones that were enabled at the start.
    const auto stepping = animators_;
    const Time& time = world_.time();
    for (const auto& w : stepping) {
        Animator* a = w.get();
        // An earlier step in this pass may have destroyed or disabled an animator in the copy, so
        // each is checked again just before its own step.
        if (!a || a->destroying() || !a->isActiveAndEnabled()) continue;
        a->step(a->updateMode == AnimatorUpdateMode::Scaled ? time.deltaTime() : time.unscaledDeltaTime());
    }
}

}  // namespace engine
