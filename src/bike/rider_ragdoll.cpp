#include "bike/rider_ragdoll.h"

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/time.h"

namespace {

// Masses of an adult rider in gear, kg (about 75 in all).
constexpr float kHipsMass = 12.0f;
constexpr float kSpineMass = 24.0f;
constexpr float kHeadMass = 5.5f;  // helmet included
constexpr float kUpperArmMass = 2.5f;
constexpr float kForearmMass = 1.8f;
constexpr float kThighMass = 8.5f;
constexpr float kShinMass = 4.2f;
// A tumbling body loses spin and speed to the air and its own limbs; without some drag a
// lone ragdoll keeps rolling down the road.
constexpr float kDrag = 0.1f;
constexpr float kAngularDrag = 1.5f;

engine::RigidBody* addBody(engine::Node& n, float mass) {
    auto* b = n.addComponent<engine::RigidBody>();
    b->setMass(mass);
    b->setDrag(kDrag);
    b->setAngularDrag(kAngularDrag);
    return b;
}

// A capsule along the bone from its joint (the node's origin) for `length` metres.
engine::CapsuleCollider* addLimb(engine::Node& n, float length, float radius) {
    auto* c = n.addComponent<engine::CapsuleCollider>();
    c->center = {0.0f, length * 0.5f, 0.0f};
    c->radius = radius;
    c->height = length + 2.0f * radius * 0.5f;  // the caps reach half a radius past each joint
    c->direction = 1;
    return c;
}

}  // namespace

void RiderRagdoll::build(const RiderBones& bones, engine::RigidBody* bike) {
    if (!bodies_.empty()) {
        engine::log::error("RiderRagdoll on '", node().path(), "' is built already");
        return;
    }
    if (!bones.complete()) {
        engine::log::error("RiderRagdoll on '", node().path(), "' needs every bone of the rider; it stays off");
        return;
    }
    engine::Node& hips = *bones.hips;
    engine::Node& spine = *bones.spine;
    engine::Node& head = *bones.head;

    // Rest pose of every bone under the rider, for the way back.
    for (engine::Node* n : {&hips, &spine, &head, bones.upperArms[0].get(), bones.upperArms[1].get(),
                            bones.forearms[0].get(), bones.forearms[1].get(), bones.thighs[0].get(),
                            bones.thighs[1].get(), bones.shins[0].get(), bones.shins[1].get()})
        rest_.push_back({n, n->localPosition(), n->localRotation()});

    std::vector<engine::RigidBody*> made;
    std::vector<engine::Collider*> shapes;
    const auto part = [&](engine::Node& n, float mass, engine::Collider* shape) {
        made.push_back(addBody(n, mass));
        shape->friction = 0.8f;
        shapes.push_back(shape);
        return made.back();
    };
    auto* hipsBox = hips.addComponent<engine::BoxCollider>();
    hipsBox->center = {0.0f, -0.02f, 0.0f};
    hipsBox->size = {0.32f, 0.16f, 0.24f};
    engine::RigidBody* hipsBody = part(hips, kHipsMass, hipsBox);
    auto* torso = spine.addComponent<engine::BoxCollider>();
    torso->center = {0.0f, 0.28f, 0.0f};
    torso->size = {0.34f, 0.46f, 0.22f};
    engine::RigidBody* spineBody = part(spine, kSpineMass, torso);
    auto* helmet = head.addComponent<engine::SphereCollider>();
    helmet->center = {0.0f, 0.13f, 0.0f};
    helmet->radius = 0.15f;
    engine::RigidBody* headBody = part(head, kHeadMass, helmet);

    // Joints sit on the outer bone at its joint, along the bone; their limits count from the
    // riding pose.
    const auto cone = [&](engine::Node& n, engine::RigidBody* to, float swing, float twist) {
        auto* j = n.addComponent<engine::ConeTwistJoint>();
        j->axis = {0.0f, 1.0f, 0.0f};
        j->secondaryAxis = {1.0f, 0.0f, 0.0f};
        j->swingLimit = swing;
        j->twistLimit = twist;
        j->connect(to);
        joints_.emplace_back(j);
    };
    const auto hinge = [&](engine::Node& n, engine::RigidBody* to, float bendBack, float bendOn) {
        auto* j = n.addComponent<engine::HingeJoint>();
        j->axis = {1.0f, 0.0f, 0.0f};  // the bone's bend axis
        j->useLimits = true;
        j->minAngle = -bendBack;
        j->maxAngle = bendOn;
        j->connect(to);
        joints_.emplace_back(j);
    };
    cone(spine, hipsBody, 35.0f, 20.0f);
    cone(head, spineBody, 40.0f, 45.0f);
    for (std::size_t i = 0; i < 2; ++i) {
        engine::Node& upperArm = *bones.upperArms[i];
        engine::Node& forearm = *bones.forearms[i];
        engine::Node& thigh = *bones.thighs[i];
        engine::Node& shin = *bones.shins[i];
        engine::RigidBody* upperArmBody = part(upperArm, kUpperArmMass, addLimb(upperArm, 0.28f, 0.06f));
        part(forearm, kForearmMass, addLimb(forearm, bones.forearmLength, 0.05f));
        engine::RigidBody* thighBody = part(thigh, kThighMass, addLimb(thigh, 0.43f, 0.08f));
        part(shin, kShinMass, addLimb(shin, bones.shinLength, 0.065f));
        cone(upperArm, spineBody, 80.0f, 45.0f);
        hinge(forearm, upperArmBody, 60.0f, 70.0f);
        cone(thigh, hipsBody, 60.0f, 20.0f);
        hinge(shin, thighBody, 60.0f, 60.0f);
    }
    (void)headBody;

    // The limbs overlap at the joints and the rider sits inside the bike's body box: none of
    // them may push the others apart.
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (std::size_t k = i + 1; k < made.size(); ++k) made[i]->ignoreCollisions(*made[k]);
        if (bike) made[i]->ignoreCollisions(*bike);
    }
    for (engine::RigidBody* b : made) bodies_.emplace_back(b);
    for (engine::Collider* c : shapes) colliders_.emplace_back(c);
    limp_ = true;  // so that the call below switches everything off
    setLimp(false);
}

void RiderRagdoll::setLimp(bool limp) {
    if (limp == limp_) return;
    limp_ = limp;
    settled_ = false;
    stillTime_ = 0.0f;
    if (limp) {
        // Bodies first, so that the colliders join them rather than the world as static parts.
        for (const auto& b : bodies_)
            if (engine::RigidBody* body = b.get()) {
                body->setEnabled(true);
                body->setIsKinematic(false);
            }
        for (const auto& c : colliders_)
            if (engine::Collider* collider = c.get()) collider->setEnabled(true);
        for (const auto& j : joints_)
            if (engine::Joint* joint = j.get()) joint->setEnabled(true);
        return;
    }
    for (const auto& j : joints_)
        if (engine::Joint* joint = j.get()) joint->setEnabled(false);
    for (const auto& c : colliders_)
        if (engine::Collider* collider = c.get()) collider->setEnabled(false);
    for (const auto& b : bodies_)
        if (engine::RigidBody* body = b.get()) {
            body->setIsKinematic(true);
            body->setEnabled(false);
        }
    for (const RestPose& r : rest_)
        if (engine::Node* n = r.node.get()) {
            n->setLocalPosition(r.position);
            n->setLocalRotation(r.rotation);
        }
}

void RiderRagdoll::fixedUpdate() {
    if (!limp_ || settled_) return;
    bool still = true;
    for (const auto& b : bodies_)
        if (const engine::RigidBody* body = b.get())
            still = still && glm::length(body->velocity()) < kStillSpeed &&
                    glm::length(body->angularVelocity()) < kStillAngularSpeed;
    stillTime_ = still ? stillTime_ + time().deltaTime() : 0.0f;
    if (stillTime_ < kSettleSeconds) return;
    settled_ = true;
    for (const auto& j : joints_)
        if (engine::Joint* joint = j.get()) joint->setEnabled(false);
    for (const auto& b : bodies_)
        if (engine::RigidBody* body = b.get()) body->setIsKinematic(true);
}

void RiderRagdoll::throwWith(const engine::RigidBody& from) {
    for (const auto& b : bodies_)
        if (engine::RigidBody* body = b.get()) {
            body->setVelocity(from.pointVelocity(body->node().position()));
            body->setAngularVelocity(from.angularVelocity());
        }
}

float RiderRagdoll::totalMass() const {
    float m = 0.0f;
    for (const auto& b : bodies_)
        if (const engine::RigidBody* body = b.get()) m += body->mass();
    return m;
}
