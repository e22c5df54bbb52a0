/*
 * Keeps the node trees of two live scenes and a flat list of their components, and drives both
 * through each frame. Attaching or activating leads to wake(), which calls awake() and then
 * enableComponent(); that one joins the per-frame lists and queues start(), which tick() runs
 * before the moments. destroy() only marks and queues, and the real removal waits for
 * endOfFrame(), so pointers stay usable while moments run. A scene under construction stays asleep
 * until activateBuiltScene() swaps it in and wakes its components by their place in the registry.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

World::World()
    : scheduler_(time_),
      scenes_(*this),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      active_(std::make_unique<Scene>("", -1)) {
    // wake() passes over components whose scene is not live. These two scenes are live from the
    // start, while a built scene gets the flag only in activateBuiltScene().
    persistent_->live_ = true;
    active_->live_ = true;
}

World::~World() {
    // Tear down without calling moments: the game is over, nothing may run any more.
    building_.reset();
    active_.reset();
    persistent_.reset();
}

Node* World::createNode(std::string name, Node* parent) {
    // A given parent decides the scene, even during a build step; buildTarget() matters only for
    // new roots.
    Scene& scene = parent ? *parent->scene_ : buildTarget();
    std::unique_ptr<Node> node(new Node(*this, scene, std::move(name)));
    Node* raw = node.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(node));
        // A child under an inactive parent must not count as active, so its state is worked out
        // once the parent is linked.
        raw->refreshActiveInHierarchy();
    } else {
        scene.roots_.push_back(std::move(node));
    }
    return raw;
}

void World::destroy(Node* node, float delaySeconds) {
    if (!node) return;
    if (delaySeconds > 0.0f) {
        // The delayed call holds a weak handle. If the node goes earlier, get() gives null and the
        // inner destroy() returns at once; otherwise it runs without a delay and queues the node
        // for the end of that frame.
        Weak<Node> target(node);
        scheduler_.invoke(nullptr, "", [this, target] { destroy(target.get()); }, delaySeconds, 0.0);
        return;
    }
    // A node already marked is either queued itself or lies below a queued node, so a second
    // request adds nothing.
    if (node->destroying_) return;
    // Mark the whole subtree so that no moment runs on it before it goes.
    std::function<void(Node*)> mark = [&](Node* n) {
        n->destroying_ = true;
        for (auto& c : n->components_) c->destroying_ = true;
        for (auto& ch : n->children_) mark(ch.get());
    };
    mark(node);
    // Only the top of the subtree is queued, because destroyNow() takes the children with it.
    destroyNodes_.emplace_back(node);
}

void World::destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (delaySeconds > 0.0f) {
        Weak<Component> target(component);
        scheduler_.invoke(nullptr, "", [this, target] { destroy(target.get()); }, delaySeconds, 0.0);
        return;
    }
    if (component->destroying_) return;
    // Set at once, so that wake(), runMoment() and runPendingStarts() skip the component for the
    // rest of the frame.
    component->destroying_ = true;
    destroyComponents_.emplace_back(component);
}

void World::dontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = node->root();
    if (root->scene_ == persistent_.get()) return;
    if (root != node) log::warning("'", node->name_, "' survives scene loads through its root '", root->name_, "'");
    // The root is held by this pointer between leaving its old owner and joining the persistent
    // roots; it must reach the push_back below or it would be freed.
    std::unique_ptr<Node> owned = root->detachFromOwner();
    root->setSceneRecursive(persistent_.get());
    root->dontDestroyOnLoad_ = true;
    persistent_->roots_.push_back(std::move(owned));
}

// Depth first, a parent before its children. An inactive node ends the search of its whole branch.
static Node* findInRoots(const Scene& scene, std::string_view name) {
    std::function<Node*(Node*)> visit = [&](Node* n) -> Node* {
        if (!n->activeInHierarchy()) return nullptr;
        if (n->name() == name) return n;
        for (std::size_t i = 0; i < n->childCount(); ++i)
            if (Node* hit = visit(n->child(i))) return hit;
        return nullptr;
    };
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        if (Node* hit = visit(scene.root(i))) return hit;
    return nullptr;
}

// The active scene is searched before the persistent one, so on equal names its node wins.
Node* World::find(std::string_view nameOrPath) const {
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (nameOrPath.find('/') == std::string_view::npos) {
            if (Node* hit = findInRoots(*scene, nameOrPath)) return hit;
            continue;
        }
        const auto slash = nameOrPath.find('/');
        // "Canvas/Panel" gives "Canvas" here, and "Panel" is then looked up below each root of
        // that name. A root without an active hit does not end the search, since several roots may
        // share a name.
        const std::string_view first = nameOrPath.substr(0, slash);
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            Node* root = scene->root(i);
            if (root->name() != first) continue;
            Node* hit = root->find(nameOrPath.substr(slash + 1));
            if (hit && hit->activeInHierarchy()) return hit;
        }
    }
    return nullptr;
}

static void collectTagged(Node* n, std::string_view tag, std::vector<Node*>& out) {
    if (!n->activeInHierarchy()) return;
    if (n->compareTag(tag)) out.push_back(n);
    for (std::size_t i = 0; i < n->childCount(); ++i) collectTagged(n->child(i), tag, out);
}

std::vector<Node*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) collectTagged(scene->root(i), tag, out);
    return out;
}

// Walks both scenes completely before taking the first match, so the cost does not shrink when the
// match comes early.
Node* World::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Adding a system twice keeps its first place and its first set of moments.
void World::addSystem(System* system, unsigned moments) {
    for (const SystemEntry& e : systems_)
        if (e.system == system) return;
    systems_.push_back({system, moments});
}
void World::removeSystem(System* system) {
    std::erase_if(systems_, [system](const SystemEntry& e) { return e.system == system; });
}

// Counts inactive nodes too, but not those of a scene still being built.
std::size_t World::nodeCount() const {
    std::function<std::size_t(const Node*)> count = [&](const Node* n) {
        std::size_t k = 1;
        for (std::size_t i = 0; i < n->childCount(); ++i) k += count(n->child(i));
        return k;
    };
    std::size_t total = 0;
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (std::size_t i = 0; i < scene->rootCount(); ++i) total += count(scene->root(i));
    return total;
}

// ---- component life ------------------------------------------------------------------

void World::registerComponent(Component* c) {
    c->serial_ = ComponentList::takeSerial();
    // The component remembers its slot, so that unregisterComponent() finds it without a search.
    c->registryIndex_ = registry_.size();
    registry_.push_back(c);
}

void World::unregisterComponent(Component* c) {
    leaveMoments(*c);  // a world torn down without moments still forgets its members
    // The slot is emptied rather than erased, which keeps the indices of the other components
    // valid. The comparison makes a repeated call harmless: the slot no longer holds this
    // component, and the hole is not counted twice.
    if (c->registryIndex_ < registry_.size() && registry_[c->registryIndex_] == c) {
        registry_[c->registryIndex_] = nullptr;
        ++registryHoles_;
    }
}

// May be called again at any time: awoken_ limits awake() to one call, and enabledCalled_ stops a
// second onEnable() without an onDisable() between.
void World::wake(Component* c) {
    Node& n = c->node();
    if (c->destroying_ || !n.activeInHierarchy() || !n.scene_->live_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    // Asked again because awake() may have disabled or destroyed the component, or deactivated its
    // node.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && n.activeInHierarchy()) enableComponent(c);
}

void World::enterMoments(Component& c) {
    if (c.moments_ & Component::kFixedUpdate) fixedUpdates_.add(c);
    if (c.moments_ & Component::kUpdate) updates_.add(c);
    if (c.moments_ & Component::kLateUpdate) lateUpdates_.add(c);
}

void World::leaveMoments(Component& c) {
    if (c.moments_ & Component::kFixedUpdate) fixedUpdates_.remove(c);
    if (c.moments_ & Component::kUpdate) updates_.remove(c);
    if (c.moments_ & Component::kLateUpdate) lateUpdates_.remove(c);
}

void World::enableComponent(Component* c) {
    // Set before onEnable(), so that a wake() reached from inside it does not enable the component
    // a second time.
    c->enabledCalled_ = true;
    enterMoments(*c);
    c->onEnable();
    // A component switched off and on again before its start is queued twice; started_ lets only
    // the first entry through.
    if (!c->started_) pendingStart_.emplace_back(c);
}

void World::disableComponent(Component* c) {
    // onDisable() answers an earlier onEnable(); a component that never had one leaves silently.
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    leaveMoments(*c);
    c->onDisable();
}

void World::wakeSubtree(Node* node) {
    if (!node->activeInHierarchy()) return;
    // Walked by index because awake() and onEnable() may add components or children, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < node->components_.size(); ++i) wake(node->components_[i].get());
    for (std::size_t i = 0; i < node->children_.size(); ++i) wakeSubtree(node->children_[i].get());
}

void World::sleepSubtree(Node* node) {
    for (auto& c : node->components_) {
        scheduler_.stopAll(*c);  // routines end with their node's activity
        disableComponent(c.get());
    }
    for (auto& ch : node->children_) sleepSubtree(ch.get());
}

void World::runPendingStarts() {
    // Starting may enable further components; take the list as it stands.
    while (!pendingStart_.empty()) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& weak : pending) {
            Component* c = weak.get();
            // A component disabled by now is dropped, not kept. Enabling it later queues it again,
            // because started_ is still false.
            if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

// The routines and delayed calls are ended after onDestroy(), so those started in it for this
// component end as well. A component that never awoke gets no onDestroy().
void World::destroyNow(Component* c) {
    disableComponent(c);
    if (c->awoken_) c->onDestroy();
    scheduler_.stopAll(*c);
    scheduler_.cancelAll(*c);
    unregisterComponent(c);
    auto& list = c->node().components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);  // frees it; its handles expire
}

void World::destroyNow(Node* node) {
    // Moments first, over the whole subtree, then the memory in one go.
    std::function<void(Node*)> farewell = [&](Node* n) {
        n->destroying_ = true;
        // All components of the node are disabled before the first onDestroy() on it. Children
        // follow after their parent.
        for (auto& c : n->components_) {
            c->destroying_ = true;
            disableComponent(c.get());
        }
        for (auto& c : n->components_) {
            if (c->awoken_) c->onDestroy();
            scheduler_.stopAll(*c);
            scheduler_.cancelAll(*c);
        }
        for (auto& ch : n->children_) farewell(ch.get());
    };
    farewell(node);
    std::unique_ptr<Node> owned = node->detachFromOwner();
    owned.reset();
}

void World::processDestroyQueue() {
    // onDisable() and onDestroy() may queue further objects, so the loop goes on until both lists
    // stay empty. An entry whose target was already freed with its parent reads null and is
    // skipped.
    while (!destroyComponents_.empty() || !destroyNodes_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& w : components)
            if (Component* c = w.get()) destroyNow(c);
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& w : nodes)
            if (Node* n = w.get()) destroyNow(n);
    }
}

void World::compactRegistry() {
    // Waits until there are 64 holes or a quarter of the list is empty. With 100 slots, 24 holes
    // are left alone (96 < 100) and 25 trigger the compaction.
    if (registryHoles_ < 64 && registryHoles_ * 4 < registry_.size()) return;
    std::erase(registry_, nullptr);
    // Erasing moved the survivors down in unchanged order, so each one must learn its new slot.
    for (std::size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
    registryHoles_ = 0;
}

// ---- scenes ------------------------------------------------------------------------------

void World::activateBuiltScene() {
    // The outgoing scene says goodbye before the new one wakes.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->sceneUnloading();
    while (active_->rootCount() > 0) destroyNow(active_->root(active_->rootCount() - 1));
    active_ = std::move(building_);
    active_->live_ = true;
    // Set before the waking below, so that an awake() already reads the new load time.
    time_.levelLoadTime_ = time_.time_;
    // Awake in creation order, as content was written. The list is taken first: a component
    // that moves its node to the surviving scene in its awake must not keep the components
    // after it on that node from waking.
    std::vector<std::size_t> toWake;
    // Slots are noted instead of pointers: the registry may grow during an awake(), and a
    // component freed meanwhile leaves null in its slot.
    for (std::size_t i = 0; i < registry_.size(); ++i) {
        Component* c = registry_[i];
        if (c && c->node().scene_ == active_.get()) toWake.push_back(i);
    }
    for (std::size_t i : toWake)
        if (Component* c = registry_[i]) wake(c);
}

void World::discardBuild() { building_.reset(); }

// ---- the frame -----------------------------------------------------------------------------

// The frame's table of contents; docs/architecture.md gives the reasons for the order.
void World::tick(float unscaledDeltaSeconds) {
    inFrame_ = true;
    profile_.beginFrame();
    advanceClock(unscaledDeltaSeconds);
    profile_.time("starts", [this] { runPendingStarts(); });
    // Each step is followed by the pending starts, so a component enabled in one step can take
    // part in the next.
    while (beginPhysicsStep()) {
        profile_.time("fixed_update", [this] { runMoment(fixedUpdates_, &Component::fixedUpdate); });
        runSystems("physics_step", System::kPhysicsStep, &System::physicsStep, time_.fixedDeltaTime);
        time_.inFixedStep_ = false;
        profile_.time("starts", [this] { runPendingStarts(); });
    }
    // No starts run after this point of the frame. A component first enabled in update() therefore
    // gets its start() in the next tick, and runMoment() leaves it out of lateUpdate() until then.
    profile_.time("update", [this] { runMoment(updates_, &Component::update); });
    profile_.time("routines", [this] { scheduler_.step(); });
    runSystems("after_update", System::kAfterUpdate, &System::afterUpdate);
    profile_.time("late_update", [this] { runMoment(lateUpdates_, &Component::lateUpdate); });
    runSystems("after_late_update", System::kAfterLateUpdate, &System::afterLateUpdate);
    profile_.time("end_of_frame", [this] { endOfFrame(); });
    inFrame_ = false;
}

void World::advanceClock(float unscaledDeltaSeconds) {
    // With a maximum of 0.1 and a time scale of 2, a frame of 0.5 seconds counts as 0.1 unscaled
    // and 0.2 scaled. A scale of 0 stops scaled time and physics steps, while update() still runs.
    const float dt = std::clamp(unscaledDeltaSeconds, 0.0f, time_.maximumDeltaTime);
    const float scale = std::max(0.0f, time_.timeScale);
    time_.unscaledDeltaTime_ = dt;
    time_.deltaTime_ = dt * scale;
    time_.unscaledTime_ += dt;
    time_.time_ += static_cast<double>(dt) * scale;
    time_.accumulator_ += static_cast<double>(dt) * scale;
    ++time_.frameCount_;
}

// Physics steps: as many as the scaled time that has built up allows.
bool World::beginPhysicsStep() {
    const double step = time_.fixedDeltaTime;
    // The small slack lets a sum that rounding left just short of a step still count as one. With
    // a step of 0.02, 0.05 built-up seconds give two steps and carry 0.01 over. The step must be
    // above zero, or the loop in tick() would not end.
    if (time_.accumulator_ + 1e-9 < step) return false;
    time_.accumulator_ -= step;
    time_.fixedTime_ += step;
    time_.inFixedStep_ = true;
    return true;
}

void World::runMoment(ComponentList& list, void (Component::*moment)()) {
    list.forEach([moment](Component& c) {
        // Members join the list when enabled, before their start(), hence the check of started_.
        // The other two catch components destroyed or switched off earlier in the same pass.
        if (c.started_ && !c.destroying_ && c.isActiveAndEnabled()) (c.*moment)();
    });
}

template <class... A>
void World::runSystems(const char* stage, unsigned which, void (System::*moment)(A...), A... args) {
    // The size is read anew each time, so a system added during the pass is still reached.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        System* s = systems_[i].system;
        if (!(systems_[i].moments & which)) continue;
        if (!profile_.enabled()) {
            (s->*moment)(args...);
            continue;
        }
        profile_.time(std::string(stage) + "." + s->profileName(), [&] { (s->*moment)(args...); });
    }
}

void World::endOfFrame() {
    processDestroyQueue();
    scenes_.endOfFrame();
    // The scene work above may queue destructions of its own; they are carried out in this frame
    // too.
    processDestroyQueue();
    // Comes last because it changes registry slots, which activateBuiltScene() relies on while it
    // wakes components.
    compactRegistry();
}

}  // namespace engine
