#include "bike/bike_animation.h"

#include <string>

#include "bike/bike_control.h"
#include "bike/rider_pose.h"
#include "bike/rider_ragdoll.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/rotation.h"
#include "engine/time.h"

namespace mathf = engine::mathf;

namespace {
constexpr float kCrashSpeed = 50.0f;       // bike speed units; strictly faster crashes
constexpr float kProbeLength = 1.0f;       // metres
constexpr float kRecoveryLift = 10000.0f;  // newtons over one step, up
constexpr float kLeftFootSpeed = 30.0f;    // below it the left foot may reach for the ground
// A surface whose normal is within 50 degrees of straight up is ground the wheels roll onto (a
// ramp's rise, a hill, the road met at a landing), not something the bike runs into.
constexpr float kRideableNormalY = 0.64f;
}  // namespace

void BikeAnimation::awake() {
    engine::Node* bikeNode = myBike.get();
    engine::Node* rider = player.get();
    BikeControl* bike = bikeNode ? bikeNode->getComponent<BikeControl>() : nullptr;
    engine::RigidBody* body = bikeNode ? bikeNode->getComponent<engine::RigidBody>() : nullptr;
    engine::Animator* anim = rider ? rider->getComponent<engine::Animator>() : nullptr;
    std::string missing;
    const auto need = [&missing](bool ok, const char* what) {
        if (!ok) missing += missing.empty() ? what : std::string(", ") + what;
    };
    need(bikeNode, "myBike");
    // The leading test avoids follow-up reports: without myBike only "myBike" is listed, not the
    // parts that would have been looked for on it.
    need(!bikeNode || bike, "BikeControl on myBike");
    need(!bikeNode || body, "rigid body on myBike");
    need(!bike || bike->bikeSetting.MainBody, "bikeSetting.MainBody");
    need(rider, "player");
    need(!rider || anim, "Animator on player");
    need(eventPoint.get() != nullptr, "eventPoint");
    need(crashSound.get() != nullptr, "crashSound");
    if (!missing.empty()) {
        engine::log::error("BikeAnimation on '", node().path(), "' has no ", missing, "; the rider stays as it is");
        // update and onAnimatorIK return early on this flag.
        broken_ = true;
        return;
    }
    BikeScript = bike;
    animator = anim;
    // The seat pose relative to the parent, which restore puts back after a crash.
    myPosition = rider->localPosition();
    myRotation = rider->localRotation();
    // Both are optional: they are not reported as missing, and their uses test for null.
    ragdoll_ = rider->getComponent<RiderRagdoll>();
    pose_ = rider->getComponent<RiderPose>();
    DisableRagdoll(true);  // the first frame puts the rider back on the bike
    bikeRigidbody = body;
}

// True turns the limp state on and false turns it off; without a ragdoll nothing happens.
void BikeAnimation::DisableRagdoll(bool active) {
    if (RiderRagdoll* r = ragdoll_.get()) r->setLimp(active);
}

void BikeAnimation::update() {
    BikeControl* bike = BikeScript.get();
    engine::Animator* anim = animator.get();
    if (broken_ || !bike || !anim || !player) return;
    const float dt = time().deltaTime();

    if (timer != 0.0f) timer = mathf::moveTowards(timer, 0.0f, dt);
    if (const engine::Node* struck = probeHit()) crash(*struck);
    if (timer == 0.0f) restore();
    if (!anim->enabled()) return;  // the rider is down

    steer = bike->speed > kCrashSpeed && grounded ? bike->intent.steer : mathf::moveTowards(steer, 0.0f, dt * 10.0f);
    if (bike->grounded) {
        grounded = true;
        groundedTime = 2.0f;
    } else {
        groundedTime = mathf::moveTowards(groundedTime, 0.0f, dt * 10.0f);
        if (groundedTime == 0.0f) grounded = false;
    }
    speed = bike->currentGear <= 0 && bike->Backward ? -bike->speed : bike->speed;

    anim->setFloat("speed", speed);
    anim->setFloat("right", steer);
    anim->setBool("grounded", grounded);
}

// The bike runs into something solid: not a trigger, not a part of itself or of its own
// rider (who may lie detached in front of it).
const engine::Node* BikeAnimation::probeHit() const {
    const BikeControl& bike = *BikeScript;
    if (!(bike.speed > kCrashSpeed)) return nullptr;  // before the cast: it is the cheap test
    const engine::Node* probe = eventPoint.get();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::of(world());
    if (!probe || !physics) return nullptr;
    const glm::vec3 local = bike.grounded ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, -0.25f, 1.0f);
    engine::RaycastHit hit;
    if (!physics->raycast(probe->position(), probe->transformDirection(local), kProbeLength, hit, engine::kAllLayers,
                          engine::QueryTriggers::Collide))
        return nullptr;
    if (hit.collider->isTrigger) return nullptr;
    if (hit.normal.y >= kRideableNormalY) return nullptr;
    const engine::Node* struck = hit.node();
    return struck->isChildOf(myBike.get()) || struck->isChildOf(player.get()) ? nullptr : struck;
}

void BikeAnimation::crash(const engine::Node& struck) {
    BikeControl& bike = *BikeScript;
    engine::Node& rider = *player;
    const bool thrown = rider.parent() != nullptr;
    if (thrown) {
        // The ragdoll starts from the pose the rider has now, worked out here in every run: a
        // headless race draws no pose each frame, and a window's picture must not change what
        // the ragdoll does.
        if (RiderPose* pose = pose_.get()) pose->evaluateNow();
        if (engine::AudioSource* sound = crashSound.get()) sound->play();
        rider.setParent(nullptr);  // stays where it is in the world
        bike.crashedOnce = true;
        engine::log::info("The rider of '", bike.node().name(), "' is thrown off at speed ", bike.speed, " by '",
                          struck.path(), "'");
    }
    DisableRagdoll(true);
    animator->setEnabled(false);
    if (thrown)
        if (RiderRagdoll* r = ragdoll_.get(); r && bikeRigidbody) r->throwWith(*bikeRigidbody);
    bike.crash = true;
    timer = RestTime;
}

void BikeAnimation::restore() {
    BikeControl& bike = *BikeScript;
    engine::Node& rider = *player;
    // The bike first, while its thrown rider is not yet under it: back on the road at the
    // last path node passed, facing along the path. Stood up where it lay it would face the
    // way it fell, often into the barrier it hit. Only a bike without a road (no race) is
    // righted where it lies, keeping its heading.
    if (bike.crash) {
        if (!bike.returnToRoad())
            if (engine::RigidBody* body = bikeRigidbody.get()) {
                body->addForce({0.0f, kRecoveryLift, 0.0f});
                body->moveRotation(engine::rotation::euler(0.0f, bike.node().eulerAngles().y, 0.0f));
            }
        bike.crash = false;
    }
    animator->setEnabled(true);
    DisableRagdoll(false);
    // Every riding frame passes here; only a change touches the nodes.
    engine::Node* mainBody = bike.bikeSetting.MainBody.get();
    if (mainBody && rider.parent() != mainBody) rider.setParent(mainBody);
    if (rider.localPosition() != myPosition) rider.setLocalPosition(myPosition);
    if (rider.localRotation() != myRotation) rider.setLocalRotation(myRotation);
}

void BikeAnimation::onAnimatorIK(int) {
    engine::Animator* anim = animator.get();
    RiderPose* pose = pose_.get();
    if (broken_ || !anim || !anim->enabled() || !pose) return;
    if (!ikActive) {
        pose->setIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        pose->setIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal g :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        pose->setIKPositionWeight(g, 1.0f);
        pose->setIKRotationWeight(g, 1.0f);
    }
    // An empty reference leaves the goal's position and rotation as they were.
    const auto place = [pose](AvatarIKGoal g, const NodeRef& at) {
        if (const engine::Node* n = at.get()) {
            pose->setIKPosition(g, n->position());
            pose->setIKRotation(g, n->rotation());
        }
    };
    place(AvatarIKGoal::LeftHand, IKPoints.leftHand);
    // Uses the signed speed from update, so a slow backward roll such as -0.5 still keeps both
    // hands on the bars.
    if (speed <= -1.0f) return;  // reversing: the rider looks back, one hand on the bars
    place(AvatarIKGoal::RightHand, IKPoints.rightHand);
    place(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
    const BikeControl* bike = BikeScript.get();
    if (bike && bike->speed > kLeftFootSpeed) place(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
}
