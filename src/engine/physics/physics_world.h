#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/system.h"

namespace engine {

class Collider;
class Node;
class RigidBody;
class World;
namespace physics_detail {
struct WorldState;
}

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;  // bit i selects Node::layer() == i

// Whether scene queries see trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// What a scene query hit.
struct RaycastHit {
    glm::vec3 point{0.0f};           // world metres; for a sphere cast the touching point
    glm::vec3 normal{0.0f};          // world unit surface normal, facing the caster
    float distance = 0.0f;           // metres from the origin along the direction (sphere centre travel for casts)
    Collider* collider = nullptr;    // the collider hit
    RigidBody* rigidbody = nullptr;  // its rigid body; null for a static collider

    Node* node() const;      // the collider's node
    Node* bodyNode() const;  // the rigid body's node, or the collider's node when static
    Node* rootNode() const;  // the top of bodyNode()'s hierarchy
};

// Time spent in each phase of the last step, microseconds; a benchmark prints it.
struct PhysicsProfile {
    float sync = 0.0f;       // shape rebuilds, node poses into Bullet, drag, kinematic moves
    float wheels = 0.0f;     // wheel collider casts and forces
    float simulate = 0.0f;   // Bullet's own step
    float writeBack = 0.0f;  // body poses into their nodes
    float events = 0.0f;     // collision and trigger moments (collection and dispatch)
};

// The rigid-body world, on Bullet, in the game's own coordinates (y up, metres, kg, s). It is
// an engine system: World calls physicsStep once per fixed step, after the components'
// fixedUpdate. A step: bring in what game code changed (colliders, node poses, kinematic
// moves), run the wheel colliders, step Bullet once, write body poses back to their nodes,
// then deliver collision-begin and trigger-enter moments. Bodies never sleep.
class PhysicsWorld : public System {
public:
    // Registers with world.addSystem and world.services(); picks up rigid bodies and
    // colliders that already exist. Must outlive nothing: its destructor detaches them all.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* of(World& world);  // null when the world has no physics
    World& world() const { return world_; }

    void setGravity(const glm::vec3& metresPerSecond2);  // default (0, -9.81, 0)
    glm::vec3 gravity() const;

    // Closest hit of a ray. direction need not be unit length (zero length: no hit);
    // maxDistance in metres. Disabled colliders are never hit.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every hit of the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Closest hit of a sphere (radius metres) swept from origin. A collider the sphere already
    // overlaps at the origin may be missed.
    bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    RaycastHit& hit, std::uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) const;

    void physicsStep(float dt) override;  // dt: seconds, the fixed step (0.02)
    const char* profileName() const override { return "physics"; }
    const PhysicsProfile& profile() const;

    // Internal: the Bullet side, for the physics components.
    physics_detail::WorldState& state() const { return *state_; }

private:
    World& world_;
    std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
