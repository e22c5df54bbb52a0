/*
 * Keeps a tree of nodes with local transforms and works out world-space values on demand. A node
 * is owned by its parent's child list, or by its scene's root list when it has no parent, so
 * moving it in the tree moves that ownership. Setters write local values and mark the cached world
 * matrix and rotation dirty down the subtree; getters rebuild a dirty cache, going up through the
 * parents. World-space setters convert into the parent's space and then call the local ones.
 */
#include "engine/node.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/log.h"
#include "engine/rotation.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

Node::Node(World& world, Scene& scene, std::string name) : world_(&world), scene_(&scene), name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first, while this node is still whole for them.
    children_.clear();
    // Each component is unregistered while it still exists, so the world is never handed a
    // dangling pointer here.
    for (auto& c : components_) world_->unregisterComponent(c.get());
    components_.clear();
    expireHandles();
}

void Node::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer is set before the component is registered and woken, so it can already
    // reach its node then.
    c->node_ = this;
    components_.push_back(std::move(component));
    world_->registerComponent(c);
    world_->wake(c);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool wasActive = activeInHierarchy_;
    // The flags of the whole subtree are brought up to date before the world is told. Under an
    // inactive parent the effective state stays false, so neither call below happens.
    refreshActiveInHierarchy();
    if (wasActive && !activeInHierarchy_) world_->sleepSubtree(this);
    if (!wasActive && activeInHierarchy_) world_->wakeSubtree(this);
}

void Node::refreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& ch : children_) ch->refreshActiveInHierarchy();
}

void Node::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->setSceneRecursive(scene);
}

// Takes the owning pointer out of the list, so the caller must store it again or the node is
// destroyed. It picks the list by parent_ and scene_, which therefore must still name the old
// owner.
std::unique_ptr<Node> Node::detachFromOwner() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    return self;
}

void Node::setAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::unique_ptr<Node> self = detachFromOwner();
    siblings.push_back(std::move(self));
}

void Node::setParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // isChildOf() counts a node as its own child, so this also rejects making a node its own
    // parent.
    if (parent && parent->isChildOf(this)) {
        log::error("Cannot make '", name_, "' a child of its own descendant '", parent->name_, "'");
        return;
    }
    // The world transform has to be read before the move, while the old parent chain is still in
    // place.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    const bool wasActive = activeInHierarchy_;

    std::unique_ptr<Node> self = detachFromOwner();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        if (parent->scene_ != scene_) setSceneRecursive(parent->scene_);
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    ++transformVersion_;
    invalidateWorld();
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // Divides the parent's scale out again: a world scale of 2 under a parent of scale 4
        // becomes 0.5. The small floor avoids division by zero under a parent of scale 0.
        setLocalScale(s / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    refreshActiveInHierarchy();
    if (wasActive && !activeInHierarchy_) world_->sleepSubtree(this);
    if (!wasActive && activeInHierarchy_) world_->wakeSubtree(this);
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

int Node::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Walks one name per step through direct children: "a/b" finds child a, then its child b. The
// first match among siblings wins without going back to try another, and an empty path gives this
// node itself.
Node* Node::find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& ch : current->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

// Depth first, so a match deep under the first child comes before a direct match on the second.
// The node itself is not tested.
Node* Node::findDeep(std::string_view name) const {
    for (const auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (Node* n = ch->findDeep(name)) return n;
    }
    return nullptr;
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Node::invalidateWorld() {
    // Working out either cache works out the ancestors' first, so the descendants of a node
    // dirty in both are dirty in both already.
    if (worldDirty_ && rotationDirty_) return;
    worldDirty_ = true;
    rotationDirty_ = true;
    for (auto& ch : children_) ch->invalidateWorld();
}

const glm::mat4& Node::localToWorldMatrix() const {
    if (worldDirty_) {
        // Applied to a point from right to left: scale, rotate, then move. With scale 2, no
        // rotation and position (1, 0, 0), the local point (1, 0, 0) ends up at (3, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return worldMatrix_;
}

glm::mat4 Node::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Node::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++transformVersion_;
    invalidateWorld();
}
void Node::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    ++transformVersion_;
    invalidateWorld();
}
void Node::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++transformVersion_;
    invalidateWorld();
}
glm::vec3 Node::localEulerAngles() const { return rotation::eulerAngles(localRotation_); }
void Node::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(rotation::euler(d)); }

glm::vec3 Node::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Node::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

glm::quat Node::rotation() const {
    if (rotationDirty_) {
        // Built from rotations alone rather than taken from the matrix, so scale cannot distort
        // it. Normalizing keeps rounding errors from building up down the chain.
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Node::setRotation(const glm::quat& q) {
    // Undoes the parent's turn first: a parent at 90 degrees about y and a target of 120 leave 30
    // for the local rotation.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Node::eulerAngles() const { return rotation::eulerAngles(rotation()); }
void Node::setEulerAngles(const glm::vec3& d) { setRotation(rotation::euler(d)); }

void Node::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

// A per-axis product that ignores rotation, so under a rotated parent with uneven scale it only
// approximates the real stretch.
glm::vec3 Node::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Node::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Node::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Node::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Node::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Node::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Node::inverseTransformDirection(const glm::vec3& world) const { return glm::inverse(rotation()) * world; }
glm::vec3 Node::transformVector(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}
glm::vec3 Node::inverseTransformVector(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0.0f));
}

void Node::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 d = target - position();
    // A target at the node's own position gives no direction, so the rotation is left as it is.
    if (glm::length(d) < 1e-6f) return;
    setRotation(rotation::lookRotation(d, worldUp));
}
void Node::lookAt(const Node& target, const glm::vec3& worldUp) { lookAt(target.position(), worldUp); }

void Node::translate(const glm::vec3& delta, bool inWorldSpace) {
    // transformDirection() only rotates, so the distance moved is not affected by the node's
    // scale.
    setPosition(position() + (inWorldSpace ? delta : transformDirection(delta)));
}

void Node::rotate(const glm::vec3& eulerDegrees, bool inWorldSpace) {
    const glm::quat q = rotation::euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the node's own.
    if (inWorldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Node::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = rotation::angleAxis(degrees, axis);
    // Turns the offset from the point, then the node by the same amount, so it keeps facing the
    // point the same way. Half a turn about y around the origin takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

}  // namespace engine
