/*
 * Connects a component to its node's world: lookups, enabling, routines and delayed calls are
 * forwarded there, and only the table of named operations is kept here. node_ starts null, so
 * whatever goes through the world has to wait until the component is attached, which rules out
 * constructors. registerInvokable touches only the table and works before that.
 */
#include "engine/component.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace engine {

Component::~Component() { expireHandles(); }

World& Component::world() const { return node_->world(); }
Time& Component::time() const { return node_->world().time(); }
Random& Component::random() const { return node_->world().random(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so code run by wake or disableComponent already sees the
    // new value.
    enabled_ = enabled;
    if (enabled)
        world().wake(this);
    else
        world().disableComponent(this);
}

// Stays false until awake has been reached, even if the component and its node are both switched
// on.
bool Component::isActiveAndEnabled() const { return enabled_ && awoken_ && node_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine routine) { return world().scheduler().start(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().scheduler().stop(id); }
void Component::stopAllRoutines() { world().scheduler().stopAll(*this); }

void Component::registerInvokable(const std::string& name, std::function<void()> fn) { invokables_[name] = std::move(fn); }

bool Component::callInvokable(const std::string& name) {
    auto it = invokables_.find(name);
    if (it == invokables_.end()) {
        log::error("Trying to invoke method ", name, " on '", node_->name(), "', which has no such operation");
        return false;
    }
    auto fn = it->second;  // the call may register or replace operations
    fn();
    return true;
}

// A repeat rate of zero stands for a single call.
void Component::invoke(const std::string& name, float seconds) { invokeRepeating(name, seconds, 0.0f); }

// The name is looked up when the call falls due, not now, so an operation may be registered or
// replaced in the meantime; an unknown name is logged only then. The Weak handle turns the call
// into nothing if the component has gone.
void Component::invokeRepeating(const std::string& name, float seconds, float repeatRate) {
    Weak<Component> self(this);
    world().scheduler().invoke(this, name, [self, name] {
        if (Component* c = self.get()) c->callInvokable(name);
    }, seconds, repeatRate);
}

void Component::invoke(std::function<void()> fn, float seconds) {
    world().scheduler().invoke(this, "", std::move(fn), seconds, 0.0);
}

void Component::cancelInvoke(const std::string& name) { world().scheduler().cancel(*this, name); }
void Component::cancelInvoke() { world().scheduler().cancelAll(*this); }
bool Component::isInvoking(const std::string& name) const { return world().scheduler().invoking(*this, name); }

}  // namespace engine
