/*
 * Keeps a Bullet world matched to the scene's rigid bodies, colliders, wheels and joints, and
 * advances it once per physicsStep. PhysicsWorld is the engine-facing system and owns a
 * WorldState, which holds the Bullet world and lists of raw component pointers. The add calls
 * mostly register a component, queue colliders or set bodiesChanged; the next step turns that into
 * shapes and bodies before it simulates, then writes poses back and dispatches touches. Components
 * own their Bullet bodies, so removal and teardown take these out of Bullet and leave the
 * component detached.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace engine {

using namespace physics_detail;

namespace {
using Clock = std::chrono::steady_clock;
int liveWorlds = 0;  // Bullet's contact hook is global
float microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<float, std::micro>(to - from).count();
}
}  // namespace

namespace physics_detail {

// Bullet pairs two objects only if each one's mask contains the other's group, so this table must
// stay symmetric: a bit added to one case needs its mirror in the other. Triggers never pair with
// triggers, and kinematic bodies pair with neither static solids nor each other. Group 0, used for
// bodies without shapes, gets mask 0 and touches nothing.
int maskFor(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamicBody | kMovingTrigger;
        case kKinematicBody:
            return kDynamicBody | kStaticTrigger | kMovingTrigger;
        case kDynamicBody:
            return kStaticSolid | kKinematicBody | kDynamicBody | kStaticTrigger | kMovingTrigger;
        case kStaticTrigger:
            return kKinematicBody | kDynamicBody;
        case kMovingTrigger:
            return kStaticSolid | kKinematicBody | kDynamicBody;
        default:
            return 0;
    }
}

// Hashes the transform version and address of every node from node up to, but not including, stop.
// Moving a node in between or reparenting the chain therefore gives a different stamp, without
// comparing matrices. With a null stop the walk runs to the root and reached comes out true; with
// a real stop, false means it is not an ancestor.
std::uint64_t chainStamp(const Node* node, const Node* stop, bool* reached) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (; node && node != stop; node = node->parent()) {
        h = (h ^ node->transformVersion()) * 0x100000001b3ull;
        h = (h ^ reinterpret_cast<std::uintptr_t>(node)) * 0x100000001b3ull;
    }
    if (reached) *reached = node == stop;
    return h;
}

WorldState::WorldState(PhysicsWorld& o) : owner(o) {
    dynamics.setGravity(toBt(gravity));
    // Static geometry is only re-bounded when it moves (syncStatics), not every step.
    dynamics.setForceUpdateAllAabbs(false);
    // Adds a second friction direction per contact, so that friction acts along both tangents of
    // the surface; the other solver modes are kept.
    dynamics.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    gContactAddedCallback = &contactAdded;
    ++liveWorlds;
}

// Walks the lists directly instead of calling the remove methods, since those erase from the very
// vectors being iterated. Joints go first, while the bodies they connect are still in Bullet.
WorldState::~WorldState() {
    if (--liveWorlds == 0) gContactAddedCallback = nullptr;
    // Components may outlive the physics: leave them detached and Bullet empty.
    for (Joint* j : joints) {
        releaseJoint(*j);
        j->physics_ = nullptr;
    }
    for (Collider* c : colliders) {
        detachCollider(*c);
        c->physics_ = nullptr;
        c->queued_ = false;
    }
    for (RigidBody* b : bodies) {
        extractBody(*b);
        while (b->compound_->getNumChildShapes() > 0) b->compound_->removeChildShapeByIndex(0);
        b->colliders_.clear();
        b->wheels_.clear();
        b->physics_ = nullptr;
    }
    for (WheelCollider* w : wheels) {
        w->physics_ = nullptr;
        w->body_ = nullptr;
    }
}

void WorldState::addBody(RigidBody& body) {
    if (body.physics_) return;
    body.physics_ = &owner;
    bodies.push_back(&body);
    body.shapeDirty_ = true;
    body.nodeStamp_ = 0;
    // Bullet puts a body's origin at its centre of mass, so the node's pose is shifted by that
    // offset.
    body.body_->setCenterOfMassTransform(poseOf(body.node()) * offset(body.centerOfMass_));
    // Colliders below it (static until now, or part of a body further up) join it.
    for (Collider* c : body.node().getComponentsInChildren<Collider>())
        if (c->physics_) queue(*c);
    bodiesChanged = true;
}

// Undoes addBody; a body that is not registered is ignored. The Bullet object itself survives,
// because the component owns it.
void WorldState::removeBody(RigidBody& body) {
    if (!body.physics_) return;
    releaseJointsOf(body);  // before Bullet loses the body (it may be going for good)
    extractBody(body);
    std::erase(bodies, &body);
    // Its colliders go back to whatever lies above, or become static.
    for (Collider* c : std::vector<Collider*>(body.colliders_)) {
        detachCollider(*c);
        queue(*c);
    }
    // Colliders kept outside the compound can still point at this body, so they are queued to find
    // a new owner too.
    for (Collider* c : standalone)
        if (c->body_ == &body) queue(*c);
    for (WheelCollider* w : body.wheels_) w->body_ = nullptr;
    body.wheels_.clear();
    body.physics_ = nullptr;
    bodiesChanged = true;
}

// Only registers and queues: the collider gets its place in Bullet when the next step works
// through pending.
void WorldState::addCollider(Collider& c) {
    if (c.physics_) return;
    c.physics_ = &owner;
    c.serial_ = nextSerial++;
    c.dirty_ = true;
    colliders.push_back(&c);
    queue(c);
}

void WorldState::removeCollider(Collider& c) {
    if (!c.physics_) return;
    detachCollider(c);
    std::erase(colliders, &c);
    if (c.queued_) std::erase(pending, &c);
    c.queued_ = false;
    // Both touch lists hold raw collider pointers, so every pair naming this one must go before
    // the component can be destroyed.
    auto involves = [&c](const Touch& t) { return t.a == &c || t.b == &c; };
    std::erase_if(previous, involves);
    std::erase_if(touching, involves);
    c.physics_ = nullptr;
}

// The queued_ flag keeps a collider from entering pending twice, without searching the list.
void WorldState::queue(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    pending.push_back(&c);
}

// Leaves body_ alone; bodiesChanged makes the next step refresh the body lists.
void WorldState::addWheel(WheelCollider& w) {
    if (w.physics_) return;
    w.physics_ = &owner;
    wheels.push_back(&w);
    bodiesChanged = true;
}

void WorldState::removeWheel(WheelCollider& w) {
    if (!w.physics_) return;
    std::erase(wheels, &w);
    if (w.body_) std::erase(w.body_->wheels_, &w);
    w.body_ = nullptr;
    w.grounded_ = false;
    w.physics_ = nullptr;
    bodiesChanged = true;
}

void WorldState::insertBody(RigidBody& body) {
    if (body.inBulletWorld_) return;
    btRigidBody& rb = *body.body_;
    const bool empty = body.compound_->getNumChildShapes() == 0;
    // A body without colliders still needs some shape in Bullet, so it gets the shared
    // placeholder, and group 0 keeps that from colliding.
    rb.setCollisionShape(empty ? static_cast<btCollisionShape*>(&placeholder) : body.compound_.get());
    // Mass and flags must be set before the add, because addRigidBody reads them to tell static,
    // kinematic and dynamic bodies apart.
    applySettings(body, this);
    body.filterGroup_ = empty ? 0 : body.kinematic_ ? kKinematicBody : kDynamicBody;
    dynamics.addRigidBody(&rb, body.filterGroup_, maskFor(body.filterGroup_));
    rb.forceActivationState(DISABLE_DEACTIVATION);  // bikes must never fall asleep
    applySettings(body, this);                      // addRigidBody resets gravity
    body.inBulletWorld_ = true;
}

void WorldState::extractBody(RigidBody& body) {
    if (!body.inBulletWorld_) return;
    dynamics.removeRigidBody(body.body_.get());
    body.inBulletWorld_ = false;
}

// Safe to repeat at any time, as it derives everything from the component's fields. A null state
// means the body has no world yet and gets default gravity.
void WorldState::applySettings(RigidBody& body, const WorldState* state) {
    btRigidBody& rb = *body.body_;
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.kinematic_) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        const glm::vec3& i = body.localInertia_;
        rb.setMassProps(body.mass_, btVector3(i.x, i.y, i.z));
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        // Rotation locks live in the body's own frame: no inverse inertia about a locked axis.
        btVector3 inv = rb.getInvInertiaDiagLocal();
        for (int a = 0; a < 3; ++a)
            if (body.rotationLocks_[a]) inv[a] = 0.0f;
        // Must follow setMassProps, which recomputes the inverse inertia and would wipe the locks.
        rb.setInvInertiaDiagLocal(inv);
    }
    // setMassProps edits Bullet's static bit itself; flags was read before that, so this write
    // decides the final value.
    rb.setCollisionFlags(flags);
    // A factor of 0 cancels motion along that world axis: locking only z gives (1, 1, 0).
    rb.setLinearFactor(btVector3(body.positionLocks_[0] ? 0.0f : 1.0f, body.positionLocks_[1] ? 0.0f : 1.0f,
                                 body.positionLocks_[2] ? 0.0f : 1.0f));
    // Refreshes the world-space inertia from the new local values and the current orientation.
    rb.updateInertiaTensor();
    const glm::vec3 g = state ? state->gravity : glm::vec3(0.0f, -9.81f, 0.0f);
    if (body.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet stores gravity as a force scaled by mass, so this has to come after setMassProps.
        rb.setGravity(toBt(g));
    } else {
        // The flag stops addRigidBody and the world's setGravity from giving this body gravity
        // again.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

// Relies on child i of the compound being colliders_[i]. Children are placed relative to the
// centre of mass: a collider at height 1.0 with the centre at 0.4 sits at 0.6. Passing false
// postpones the bounds, which are recalculated once at the end.
void WorldState::placeChildren(RigidBody& body) {
    btCompoundShape& compound = *body.compound_;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const Collider* c = body.colliders_[i];
        compound.updateChildTransform(
            i, btTransform(toBt(c->relativeRotation_), toBt(c->relativePosition_ - body.centerOfMass_)), false);
    }
    compound.recalculateLocalAabb();
}

void WorldState::step(float dt) {
    lastStep = dt;
    const auto t0 = Clock::now();
    if (bodiesChanged) refreshBodyLists();
    syncStatics();
    checkCompoundChildren();
    rebuildPending();
    for (RigidBody* b : bodies)
        if (b->shapeDirty_) rebuildCompound(*b);
    // The rebuilds above may have set bodiesChanged again, so the lists are refreshed before the
    // bodies are synced.
    if (bodiesChanged) refreshBodyLists();
    syncBodies(dt);
    syncJoints();
    const auto t1 = Clock::now();
    // Runs before Bullet's step, so that wheel forces are integrated in this same step.
    for (RigidBody* b : bodies)
        if (!b->wheels_.empty() && b->inBulletWorld_) WheelStepper::step(*this, *b, dt);
    const auto t2 = Clock::now();
    dynamics.stepSimulation(dt, 0);  // exactly one internal step of dt
    // For these bodies the wheel sub-steps already applied this step's gravity; Bullet's own is
    // set again for the next one.
    for (RigidBody* b : bodies)
        if (b->gravityInWheels_) {
            b->gravityInWheels_ = false;
            if (b->useGravity_) b->body_->setGravity(toBt(gravity));
        }
    // Comes before writeBack, so that any pose it corrects reaches the nodes in this step.
    stopTunnelling();
    const auto t3 = Clock::now();
    writeBack();
    const auto t4 = Clock::now();
    collectTouches();
    // Handlers run after writeBack and so see this step's final node poses.
    dispatchEvents();
    const auto t5 = Clock::now();
    // The order must match PhysicsProfile's fields. It is filled after dispatch, so a handler
    // reading it sees the previous step's times.
    profile = {microseconds(t0, t1), microseconds(t1, t2), microseconds(t2, t3), microseconds(t3, t4),
               microseconds(t4, t5)};
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld(World& world) : world_(world), state_(std::make_unique<WorldState>(*this)) {
    world.addSystem(this);
    world.services().set<PhysicsWorld>(this);
    // Components that came first join now; later ones register from their onEnable.
    for (RigidBody* b : world.findObjectsOfType<RigidBody>())
        if (b->isActiveAndEnabled()) state_->addBody(*b);
    for (Collider* c : world.findObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) state_->addCollider(*c);
    for (WheelCollider* w : world.findObjectsOfType<WheelCollider>())
        if (w->isActiveAndEnabled()) state_->addWheel(*w);
    for (Joint* j : world.findObjectsOfType<Joint>())
        if (j->isActiveAndEnabled()) state_->addJoint(*j);
}

PhysicsWorld::~PhysicsWorld() {
    world_.removeSystem(this);
    // Clears the service only if it still refers to this object, so a world registered later keeps
    // its entry. state_ is destroyed after this body and detaches the components.
    if (world_.services().get<PhysicsWorld>() == this) world_.services().set<PhysicsWorld>(nullptr);
}

PhysicsWorld* PhysicsWorld::of(World& world) { return world.services().get<PhysicsWorld>(); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    state_->gravity = g;
    state_->dynamics.setGravity(toBt(g));
    // Reapplies settings to every registered body, which also covers those not currently inserted
    // in Bullet.
    for (RigidBody* b : state_->bodies) WorldState::applySettings(*b, state_.get());
}

glm::vec3 PhysicsWorld::gravity() const { return state_->gravity; }

void PhysicsWorld::physicsStep(float dt) {
    // A zero or negative dt does nothing: queued changes wait and the last profile stays.
    if (dt <= 0.0f) return;
    state_->step(dt);
    // The step's own parts, inside the frame profile's "physics_step.physics".
    if (FrameProfile& frame = world_.profile(); frame.enabled()) {
        const PhysicsProfile& p = state_->profile;
        frame.add("physics.sync", p.sync);
        frame.add("physics.wheels", p.wheels);
        frame.add("physics.simulate", p.simulate);
        frame.add("physics.write_back", p.writeBack);
        frame.add("physics.events", p.events);
    }
}

const PhysicsProfile& PhysicsWorld::profile() const { return state_->profile; }

}  // namespace engine
