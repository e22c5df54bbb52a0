/*
 * Turns the public shape fields of each collider kind into a Bullet shape, and adds or removes
 * colliders from the physics state as they are enabled, disabled or destroyed. Nothing is built on
 * enabling: placeCollider later calls buildShape with the node's lossyScale when the collider is
 * dirty, has no shape or has changed scale. A null result leaves the collider out of the world.
 * The shapes are built about their own centre, and placeCollider adds the scaled shapeCenter() to
 * the pose.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigid_body.h"
#include "engine/world.h"

namespace engine {

using namespace physics_detail;

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float largest(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

// Defined here because the header only forward-declares the Bullet types held by unique_ptr, and
// destroying those members needs the complete types.
Collider::Collider() = default;

Collider::~Collider() {
    if (physics_) physics_->state().removeCollider(*this);
}

void Collider::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->state().addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->state().removeCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    // Once built, body_ is the answer, null included, and saves the walk up the tree. A compound
    // child keeps childIndex_ at -1 until rebuildCompound numbers it, so until then the nodes are
    // searched.
    if (physics_ && shape_ && (object_ || childIndex_ >= 0)) return body_;
    return node().getComponentInParent<RigidBody>();
}

void Collider::refresh() {
    // Without the flag, placeCollider would keep the old shape whenever the scale is unchanged. An
    // unregistered collider keeps the flag for its next placement.
    dirty_ = true;
    if (physics_) physics_->state().queue(*this);
}

void Collider::reportInvalid(const char* what) const {
    log::error("Collider on '", node().path(), "': ", what, "; it takes no part in collisions");
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const glm::vec3& scale) {
    // btBoxShape takes half extents, and abs lets a mirrored node work: size (2, 1, 1) at scale
    // (-1, 3, 1) gives (1, 1.5, 0.5).
    const glm::vec3 half = 0.5f * glm::abs(size * scale);
    // NaN fails every ordering test, so the sign checks alone would let it through. The centre is
    // checked too because it goes into the pose.
    if (!finite(half) || !finite(center) || half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f) {
        reportInvalid("box size must be positive and finite in every axis");
        return nullptr;
    }
    return std::make_unique<btBoxShape>(toBt(half));
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const glm::vec3& scale) {
    // A sphere cannot stretch, so the largest magnitude counts: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    const float r = radius * largest(scale);
    if (!std::isfinite(r) || r <= 0.0f || !finite(center)) {
        reportInvalid("sphere radius must be positive and finite");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const glm::vec3& scale) {
    // Must come first, since direction indexes the scale vector below.
    if (direction < 0 || direction > 2) {
        reportInvalid("capsule direction must be 0 (x), 1 (y) or 2 (z)");
        return nullptr;
    }
    const glm::vec3 s = glm::abs(scale);
    // The two axes across the capsule: direction 1 (y) picks 2 (z) and 0 (x).
    const float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    const float r = radius * across;
    const float length = height * s[direction];
    if (!std::isfinite(r) || !std::isfinite(length) || r <= 0.0f || length < 0.0f || !finite(center)) {
        reportInvalid("capsule radius must be positive and its height non-negative");
        return nullptr;
    }
    // Bullet's capsule height excludes the caps. Length 2 with radius 0.5 leaves a cylinder of 1;
    // length 0.8 would give -0.2, so it is held at 0.
    const float cylinder = std::max(0.0f, length - 2.0f * r);
    switch (direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 1:
            return std::make_unique<btCapsuleShape>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::buildShape(const glm::vec3& scale) {
    if (points.size() < 4) {
        reportInvalid("a convex hull needs at least 4 points");
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : points) {
        if (!finite(p)) {
            reportInvalid("a convex hull point is not finite");
            return nullptr;
        }
        // False puts off the bounds update, which then runs once after the loop instead of per
        // point.
        hull->addPoint(toBt(p * scale), false);
    }
    hull->recalcLocalAabb();
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    if (std::min({e.x(), e.y(), e.z()}) <= 1e-6f) {
        reportInvalid("convex hull points all lie in one plane");
        return nullptr;
    }
    // Bullet puts a hull's margin outside its points; keep it thin so it rests where drawn.
    hull->setMargin(0.01f);
    return hull;
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const glm::vec3& scale) {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) {
        reportInvalid("a mesh needs vertices and a multiple of 3 indices");
        return nullptr;
    }
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) {
            reportInvalid("a mesh index points past the last vertex");
            return nullptr;
        }
    // Bullet reads these arrays in place, so the scaled copy lives in members and must not change
    // while the shape is in the world. placeCollider detaches the collider before it rebuilds.
    scaledVertices_.clear();
    scaledVertices_.reserve(vertices.size() * 3);
    for (const glm::vec3& v : vertices) {
        if (!finite(v)) {
            reportInvalid("a mesh vertex is not finite");
            return nullptr;
        }
        const glm::vec3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    triangleIndices_.assign(indices.begin(), indices.end());

    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangleIndices_.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangleIndices_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(scaledVertices_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>();
    meshInterface_->addIndexedMesh(part, PHY_INTEGER);
    // The shape's bounds, handed over so it need not find them with six walks over every
    // triangle. Found as that walk does (the first vertex of the furthest along each axis,
    // triangle by triangle; the margin of a new mesh shape is 0), so they are the same bits.
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        // The negative pass finds the minimum: for x values 2, -1, 5 the products are -2, 1, -5,
        // so the vertex at -1 wins and sets lo.
        for (const btScalar sign : {btScalar(1), btScalar(-1)}) {
            btVector3 direction(0, 0, 0);
            direction[axis] = sign;
            btScalar best = btScalar(-BT_LARGE_FLOAT);
            btVector3 support(0, 0, 0);
            for (std::int32_t index : triangleIndices_) {
                const btVector3 v(scaledVertices_[3 * static_cast<std::size_t>(index)],
                                  scaledVertices_[3 * static_cast<std::size_t>(index) + 1],
                                  scaledVertices_[3 * static_cast<std::size_t>(index) + 2]);
                const btScalar d = direction.dot(v);
                if (d > best) {
                    best = d;
                    support = v;
                }
            }
            (sign > 0 ? hi : lo)[axis] = support[axis];
        }
    }
    // Has to precede the shape's construction, because the constructor takes its bounds from the
    // mesh interface.
    meshInterface_->setPremadeAabb(lo, hi);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
    edgeInfo_ = std::make_unique<btTriangleInfoMap>();
    // This also attaches the map to the shape by plain pointer, so edgeInfo_ has to outlive the
    // shape's use.
    btGenerateInternalEdgeInfo(shape.get(), edgeInfo_.get());
    return shape;
}

}  // namespace engine
