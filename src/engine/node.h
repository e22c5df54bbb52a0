#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Scene;
class World;

// A scene node: a name, a tag, a layer, an active flag, a transform relative to its parent,
// children it owns and components it owns. Create nodes through World::createNode.
class Node : public Object {
public:
    ~Node() override;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  // 0 .. 31
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroying() const { return destroying_; }

    // Hierarchy. By default re-parenting keeps the world pose; pass false to keep the local one.
    Node* parent() const { return parent_; }
    void setParent(Node* parent, bool worldPositionStays = true);
    Node* root();
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const { return children_[index].get(); }
    int siblingIndex() const;
    // Moves the node behind its siblings: UI draws children in order, so it then draws on top.
    void setAsLastSibling();
    bool isChildOf(const Node* ancestor) const;  // true for the node itself
    // Descendant by a path of names separated by '/', such as "CustomCanvas/Panel/LoopDialog";
    // inactive nodes are found too. Null when any step is missing.
    Node* find(std::string_view path) const;
    // First descendant (depth first) with this name, the node itself excluded.
    Node* findDeep(std::string_view name) const;
    std::string path() const;  // names from the root, joined by '/'

    // Transform. Positions in metres, angles in degrees, rotations as quaternions.
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 lossyScale() const;

    // Bumped on every change of this node's own local position, rotation, scale or parent.
    // A node's world pose can only have changed if the version of it or of an ancestor has;
    // physics compares these to tell when game code moved a body or a collider.
    std::uint64_t transformVersion() const { return transformVersion_; }

    glm::vec3 forward() const;  // world +z of this node
    glm::vec3 right() const;    // world +x
    glm::vec3 up() const;       // world +y

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 transformVector(const glm::vec3& local) const;  // rotation and scale
    glm::vec3 inverseTransformVector(const glm::vec3& world) const;

    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void lookAt(const Node& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void translate(const glm::vec3& delta, bool inWorldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool inWorldSpace = false);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component*>(owned.get())->moments_ = Component::momentsOf<T>();
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
        return out;
    }
    // This node first, then its descendants depth first; inactive nodes only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This node first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }
    Component* componentAt(std::size_t i) const { return components_[i].get(); }

    // Calls a moment on every enabled component of this node, such as a collision report:
    //   node.dispatch(&Component::onTriggerEnter, collider);
    template <class... P, class... A>
    void dispatch(void (Component::*moment)(P...), A&&... args) {
        if (!activeInHierarchy_) return;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabled() && c->awoken_ && !c->destroying()) (c->*moment)(args...);
        }
    }

private:
    friend class World;
    friend class Scene;
    Node(World& world, Scene& scene, std::string name);

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (const auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
    }
    void refreshActiveInHierarchy();
    void setSceneRecursive(Scene* scene);
    void invalidateWorld();
    std::unique_ptr<Node> detachFromOwner();

    World* world_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable bool worldDirty_ = true;
    mutable glm::quat worldRotation_{1, 0, 0, 0};  // rotation(): walks up the chain only after a change
    mutable bool rotationDirty_ = true;
    std::uint64_t transformVersion_ = 0;
};

template <class T> T* Component::getComponent() const { return node_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return node_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const { return node_->getComponentInParent<T>(); }

}  // namespace engine
