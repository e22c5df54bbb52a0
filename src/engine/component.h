#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Node;
class World;
class Time;
class Random;
struct Collision;
class Collider;

// Behaviour attached to a node. The world calls the moments below in this order: awake at
// creation (once the node is active and its scene is live), onEnable, start before the
// component's first frame, fixedUpdate every physics step, update every frame, lateUpdate
// after each frame's updates, onDisable, onDestroy. Collision, trigger and inverse-kinematics
// moments reach the components of a node through Node::dispatch.
class Component : public Object {
public:
    ~Component() override;

    Node& node() const { return *node_; }
    World& world() const;
    Time& time() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroying() const { return destroying_; }

    // Shorthands for the same lookups on the node.
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Routines run until they finish, are stopped, or the node is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Delayed calls, in scaled seconds. By name: the name must have been registered with
    // registerInvokable, as the scene and animation events call operations by name.
    void registerInvokable(const std::string& name, std::function<void()> fn);
    bool hasInvokable(const std::string& name) const { return invokables_.count(name) != 0; }
    bool callInvokable(const std::string& name);
    void invoke(const std::string& name, float seconds);
    void invokeRepeating(const std::string& name, float seconds, float repeatRate);
    void invoke(std::function<void()> fn, float seconds);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    // The moments, public so that the world and nodes can dispatch them; game code
    // overrides them and never calls them directly.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onAnimatorIK(int /*layer*/) {}

    // The per-frame moments a component type overrides; the world only visits a component in
    // the moments it has (a type that cannot be told counts as having them all).
    enum Moments : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    template <class T>
    static constexpr std::uint8_t momentsOf() {
        std::uint8_t m = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; })
            m |= kFixedUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; })
            m |= kUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; })
            m |= kLateUpdate;
        return m;
    }
    std::uint8_t moments() const { return moments_; }

private:
    friend class Node;
    friend class World;
    friend class ComponentList;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroying_ = false;
    std::uint8_t moments_ = kFixedUpdate | kUpdate | kLateUpdate;
    std::size_t registryIndex_ = 0;
    std::uint64_t serial_ = 0;  // creation order (ComponentList::takeSerial)
    std::map<std::string, std::function<void()>> invokables_;
};

}  // namespace engine
