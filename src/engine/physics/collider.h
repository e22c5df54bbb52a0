#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct WorldState;
struct WheelStepper;
struct Queries;
struct SceneryBatch;
}  // namespace physics_detail

// A collision shape on a node. Without a rigid body above it (on its node or an ancestor) it
// is static: it never moves by itself, but a node moved by game code moves it (tracks are
// built in code). With one it is part of that body's compound shape. A trigger never
// collides; it reports onTriggerEnter instead, to both sides. Disabling the component
// (Component::setEnabled) removes it from collisions and from scene queries.
//
// The shape fields are read when the shape is built, in the first step after the collider
// is enabled, so set-up code may fill them in right after addComponent. After a run-time
// change to a shape field, isTrigger or the material, call refresh(). The node's scale
// (lossyScale) is applied at build time too.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    float friction = 0.6f;    // Coulomb coefficient, usually 0 .. 1; a contact uses the mean of both sides
    float bounciness = 0.0f;  // restitution 0 (dead) .. 1 (elastic); a contact uses the mean of both sides

    RigidBody* attachedRigidbody() const;  // nearest rigid body on this node or above, if any
    void refresh();                        // rebuild the shape in the next step

    void onEnable() override;
    void onDisable() override;

protected:
    // The Bullet shape, in the node's frame scaled by scale (the node's lossyScale, signed),
    // about its own centre. Null (with a log line naming the node) when the fields are
    // invalid; the collider then stays out.
    virtual std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) = 0;
    // Offset of the shape's centre in the node's frame, unscaled metres.
    virtual glm::vec3 shapeCenter() const { return glm::vec3(0.0f); }
    // Static triangle meshes may not join a rigid body's compound.
    virtual bool staticOnly() const { return false; }
    void reportInvalid(const char* what) const;

private:
    friend struct physics_detail::WorldState;
    friend struct physics_detail::WheelStepper;
    friend struct physics_detail::Queries;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    PhysicsWorld* physics_ = nullptr;            // registered with
    RigidBody* body_ = nullptr;                  // compound or trigger owner while built
    int childIndex_ = -1;                        // index in body_'s compound
    bool dirty_ = true;                          // waits for a (re)build
    bool queued_ = false;
    bool builtAsTrigger_ = false;
    bool fixedInPlace_ = false;  // static scenery (StaticScenery): never polled for movement
    physics_detail::SceneryBatch* batch_ = nullptr;  // merged into this scenery object (childIndex_ in it)
    std::uint64_t nodeStamp_ = 0;  // transform versions up to the body node (or root)
    std::uint64_t serial_ = 0;     // registration order, for a repeatable event order
    glm::vec3 builtScale_{1.0f};
    glm::vec3 relativePosition_{0.0f};  // shape centre in the body node's frame (metres)
    glm::quat relativeRotation_{1, 0, 0, 0};
};

// An axis-aligned box in the node's frame.
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};  // metres, node frame
    glm::vec3 size{1.0f};    // metres, full edge lengths; each > 0

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeCenter() const override { return center; }
};

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};  // metres, node frame
    float radius = 0.5f;     // metres, > 0; scaled by the largest scale component

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeCenter() const override { return center; }
};

// A capsule along one node axis: height is the total length including both caps.
class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.0f};  // metres, node frame
    float radius = 0.5f;     // metres, > 0
    float height = 2.0f;     // metres, tip to tip; below 2 × radius it is a sphere
    int direction = 1;       // 0 x, 1 y, 2 z

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    glm::vec3 shapeCenter() const override { return center; }
};

// The convex hull of a point cloud in the node's frame (metres); at least 4 points that are
// not all in one plane.
class ConvexHullCollider : public Collider {
public:
    std::vector<glm::vec3> points;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
};

// A static triangle mesh (roads, kerbs, buildings): vertices in the node's frame (metres),
// three indices per triangle. Only for colliders without a rigid body.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const glm::vec3& scale) override;
    bool staticOnly() const override { return true; }

private:
    std::vector<float> scaledVertices_;  // what Bullet reads; kept while the shape lives
    std::vector<int> triangleIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    std::unique_ptr<btTriangleInfoMap> edgeInfo_;  // smooths contacts across internal edges
};

}  // namespace engine
