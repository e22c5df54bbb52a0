#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/component_list.h"
#include "engine/frame_profile.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/services.h"
#include "engine/system.h"
#include "engine/time.h"

namespace engine {

// The running game: the loaded scenes and their nodes, the clock, routines and delayed
// calls, the engine systems and the one random generator. One frame is tick(); the order
// inside it is written down in docs/architecture.md.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Services& services() { return services_; }

    // A new node under parent, or a new root of the scene being built (during a scene
    // build) or of the active scene. Components added to it awake at once when it is
    // active and its scene is live; create it inactive to configure it first.
    Node* createNode(std::string name, Node* parent = nullptr);
    // Destruction happens at the end of the frame (or after delaySeconds of scaled time);
    // until then the target still answers, afterwards every Weak to it reads empty.
    void destroy(Node* node, float delaySeconds = 0.0f);
    void destroy(Component* component, float delaySeconds = 0.0f);
    // Moves the node's root into the scene that survives scene loads.
    void dontDestroyOnLoad(Node* node);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // Searches of the live scenes (the active one and the survivors).
    // By name, or by a path from a root such as "Canvas/Panel"; active nodes only.
    Node* find(std::string_view nameOrPath) const;
    Node* findWithTag(std::string_view tag) const;
    std::vector<Node*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : registry_)
            if (auto* t = searchable(c, includeInactive) ? dynamic_cast<T*>(c) : nullptr) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : registry_)
            if (auto* t = searchable(c, includeInactive) ? dynamic_cast<T*>(c) : nullptr) out.push_back(t);
        return out;
    }

    // The enabled components of a type that enters itself here from its onEnable and leaves
    // from its onDisable (cameras, lights, meshes, particles, trails): what a system walks
    // each frame instead of searching the scene.
    template <class T>
    ComponentList& registry() const {
        return registries_[std::type_index(typeid(T))];
    }
    template <class T>
    std::vector<T*> registered() const {
        return registry<T>().template members<T>();
    }

    // Systems take part in the frame in the order they were added.
    template <class S>
    void addSystem(S* system) {
        addSystem(system, System::momentsOf<S>());
    }
    void removeSystem(System* system);

    // One frame of unscaledDeltaSeconds (capped at time().maximumDeltaTime), without drawing.
    void tick(float unscaledDeltaSeconds);
    bool inFrame() const { return inFrame_; }
    // The last frame's phases (when enabled; see FrameProfile).
    FrameProfile& profile() { return profile_; }

    void requestQuit(int exitCode = 0) {
        quitRequested_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    std::size_t nodeCount() const;
    std::size_t componentCount() const { return registry_.size() - registryHoles_; }

private:
    friend class Node;
    friend class Component;
    friend class SceneManager;

    bool searchable(const Component* c, bool includeInactive) const {
        return c && !c->destroying() && c->node().scene() && c->node().scene()->live() &&
               (includeInactive || c->node().activeInHierarchy());
    }

    // Called by Node when a component is attached or the node becomes active.
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void wake(Component* c);                 // awake (+ onEnable) when it is due
    void wakeSubtree(Node* node);
    void enableComponent(Component* c);      // onEnable and queue start
    void disableComponent(Component* c);     // onDisable
    void sleepSubtree(Node* node);           // onDisable for a node being deactivated
    void destroyNow(Node* node);
    void destroyNow(Component* c);
    void processDestroyQueue();
    void runPendingStarts();
    void compactRegistry();
    void enterMoments(Component& c);
    void leaveMoments(Component& c);

    // The phases of tick().
    void advanceClock(float unscaledDeltaSeconds);
    bool beginPhysicsStep();  // false when the built-up time holds no further step
    void runMoment(ComponentList& list, void (Component::*moment)());
    template <class... A>
    void runSystems(const char* stage, unsigned which, void (System::*moment)(A...), A... args);
    void endOfFrame();

    // Scene loading (SceneManager drives these).
    // New roots go to the scene being built only while one of its build steps runs; the
    // running scene keeps creating its own nodes in between.
    Scene& buildTarget() { return building_ && buildStepRunning_ ? *building_ : *active_; }
    void beginBuild(std::unique_ptr<Scene> scene) { building_ = std::move(scene); }
    void setBuildStepRunning(bool running) { buildStepRunning_ = running; }
    void activateBuiltScene();
    void discardBuild();
    bool building() const { return building_ != nullptr; }

    Time time_;
    Random random_;
    Scheduler scheduler_;
    SceneManager scenes_;
    Services services_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> building_;
    std::vector<Component*> registry_;  // every component, in creation order
    // The enabled components with each per-frame moment, in creation order.
    ComponentList fixedUpdates_, updates_, lateUpdates_;
    mutable std::unordered_map<std::type_index, ComponentList> registries_;
    std::size_t registryHoles_ = 0;
    std::vector<Weak<Component>> pendingStart_;
    std::vector<Weak<Node>> destroyNodes_;
    std::vector<Weak<Component>> destroyComponents_;
    struct SystemEntry {
        System* system;
        unsigned moments;  // System::Moments it overrides
    };
    void addSystem(System* system, unsigned moments);
    std::vector<SystemEntry> systems_;
    FrameProfile profile_;
    bool inFrame_ = false;
    bool buildStepRunning_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
