#include "content/visuals/rider_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "bike/bike_animation.h"
#include "bike/rider_pose.h"
#include "bike/rider_ragdoll.h"
#include "content/scenes/game_scenes.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/node.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;

// Body measures of an adult rider, metres.
constexpr float kTorso = 0.52f;  // hips to shoulders
constexpr float kShoulder = 0.2f;
constexpr float kUpperArm = 0.3f;
constexpr float kForearm = 0.3f;
constexpr float kThigh = 0.45f;
constexpr float kShin = 0.45f;  // knee to ankle
constexpr float kHip = 0.11f;
constexpr float kReach = 0.5f;  // shoulder to grip: the elbows keep a little bend

// A pose in the visual body's frame.
struct Pose {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 matrix() const { return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q); }
};

// A bone's rotation: +y along the bone, +x as near `lateral` as it allows.
glm::quat boneRotation(const glm::vec3& along, const glm::vec3& lateral = {1, 0, 0}) {
    const glm::vec3 y = glm::normalize(along);
    glm::vec3 x = lateral - y * glm::dot(lateral, y);
    x = glm::length(x) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(x);
    const glm::vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// The middle joint of a two-bone limb from `root` towards `target`, bent towards `hint`.
glm::vec3 middleJoint(const glm::vec3& root, const glm::vec3& target, float l1, float l2, const glm::vec3& hint) {
    const glm::vec3 d = target - root;
    const float dist = std::clamp(glm::length(d), 1e-3f, (l1 + l2) * 0.999f);
    const glm::vec3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, -1, 0);
    const float a = (l1 * l1 - l2 * l2 + dist * dist) / (2.0f * dist);
    const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
    glm::vec3 bend = hint - dir * glm::dot(hint, dir);
    bend = glm::length(bend) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(bend);
    return root + dir * a + bend * h;
}

class FigureBuilder {
public:
    explicit FigureBuilder(engine::World& world) : world_(world) { material_.specular = 0.3f; }

    // A node at `pose` (body frame) under `parent` (whose body-frame pose is `parentPose`).
    engine::Node* node(const char* name, engine::Node* parent, const Pose& parentPose, const Pose& pose) {
        engine::Node* n = world_.createNode(name, parent);
        const glm::quat inv = glm::inverse(parentPose.q);
        n->setLocalPosition(inv * (pose.p - parentPose.p));
        n->setLocalRotation(inv * pose.q);
        return n;
    }
    // Draws the parts in `parts` (body frame) on `n`, whose body-frame pose is `pose`.
    void draw(engine::Node* n, const Pose& pose, const mf::MeshBuilder& parts) { draw(n, pose, parts, material_); }
    void draw(engine::Node* n, const Pose& pose, const mf::MeshBuilder& parts, const engine::Material& material) {
        mf::MeshBuilder local;
        local.add(parts.mesh(), glm::inverse(pose.matrix()));
        n->addComponent<engine::MeshRenderer>(local.build(), material);
    }

private:
    engine::World& world_;
    engine::Material material_;
};

// A box along a bone from `a` to `b`, `size` across it (x lateral, z the other way).
void limb(mf::MeshBuilder& m, const glm::vec3& a, const glm::vec3& b, glm::vec2 size, const glm::vec4& colour,
          float from = 0.0f, float to = 1.0f) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d) * (to - from);
    const glm::vec3 mid = a + d * (0.5f * (from + to));
    m.add(mf::box({size.x, len, size.y}), Pose{mid, boneRotation(d)}.matrix(), colour);
}

}  // namespace

RiderLook riderSkin(int skin) {
    const int k = ((skin % kRiderSkinCount) + kRiderSkinCount) % kRiderSkinCount;
    RiderLook l;
    switch (k) {
        case 0:
            break;  // red and white
        case 1:
            l.suit = {0.1f, 0.22f, 0.7f};
            l.accent = {0.95f, 0.85f, 0.1f};
            l.helmet = {0.1f, 0.22f, 0.7f};
            l.helmetStripe = {0.95f, 0.85f, 0.1f};
            break;
        case 2:
            l.suit = {0.08f, 0.08f, 0.09f};
            l.accent = {0.35f, 0.85f, 0.15f};
            l.helmet = {0.35f, 0.85f, 0.15f};
            l.helmetStripe = {0.08f, 0.08f, 0.09f};
            break;
        case 3:
            l.suit = {0.95f, 0.6f, 0.05f};
            l.accent = {0.08f, 0.08f, 0.09f};
            l.helmet = {0.08f, 0.08f, 0.09f};
            l.helmetStripe = {0.95f, 0.6f, 0.05f};
            l.visor = {0.55f, 0.35f, 0.08f};
            break;
        default:
            l.suit = {0.92f, 0.92f, 0.94f};
            l.accent = {0.1f, 0.55f, 0.75f};
            l.helmet = {0.1f, 0.55f, 0.75f};
            l.helmetStripe = {0.92f, 0.92f, 0.94f};
            break;
    }
    return l;
}

engine::Material riderSkinMaterial(int skin) {
    engine::Material m;
    m.baseColor = glm::vec4(riderSkin(skin).suit, 1.0f);
    m.specular = 0.3f;
    return m;
}

RiderBones RiderFigure::bones() const {
    RiderBones b;
    b.hips = biker;
    b.spine = spine;
    b.head = head;
    for (std::size_t i = 0; i < 2; ++i) {
        b.upperArms[i] = upperArms[i];
        b.forearms[i] = forearms[i];
        b.thighs[i] = thighs[i];
        b.shins[i] = shins[i];
    }
    b.forearmLength = kForearm;
    b.shinLength = kShin;
    return b;
}

RiderFigure buildRiderFigure(engine::World& world, engine::Node* mainBody, const BikeGeometry& bike,
                             const RiderLook& look) {
    const glm::vec4 suit(look.suit, 1.0f), accent(look.accent, 1.0f), helmet(look.helmet, 1.0f),
        stripe(look.helmetStripe, 1.0f), visor(look.visor, 1.0f), gloves(look.gloves, 1.0f), boots(look.boots, 1.0f);
    const glm::vec3 hips = bike.hips;

    // Lean the torso forward until the grips are at arm's reach: far on a sports bike's
    // clip-ons, upright behind a cruiser's high bars.
    float lean = 0.0f, best = 1e9f;
    for (float a = -12.0f; a <= 75.0f; a += 0.5f) {
        const glm::vec3 s = hips + kTorso * glm::vec3(0.0f, std::cos(glm::radians(a)), std::sin(glm::radians(a))) +
                            glm::vec3(kShoulder, 0.0f, 0.0f);
        const float miss = std::fabs(glm::distance(s, bike.grip) - kReach);
        if (miss < best) {
            best = miss;
            lean = a;
        }
    }
    const glm::vec3 spineDir(0.0f, std::cos(glm::radians(lean)), std::sin(glm::radians(lean)));
    const glm::vec3 neck = hips + spineDir * kTorso;

    FigureBuilder fb(world);
    RiderFigure f;
    const Pose origin;
    f.root = fb.node("Rider", mainBody, origin, origin);
    const Pose hipPose{hips, glm::quat(1, 0, 0, 0)};
    f.biker = fb.node("Biker", f.root, origin, hipPose);

    const Pose spinePose{hips, boneRotation(spineDir)};
    f.spine = fb.node("Spine", f.biker, hipPose, spinePose);
    {
        // The suit is white under its own material, so a skin recolours it; the stripe and
        // the seat of the trousers keep their colours.
        mf::MeshBuilder m, torso;
        limb(torso, hips, neck, {0.36f, 0.23f}, glm::vec4(1.0f), 0.08f, 1.0f);
        limb(m, hips, neck, {0.37f, 0.24f}, accent, 0.55f, 0.68f);
        limb(m, hips + glm::vec3(0, -0.04f, 0), hips + spineDir * 0.14f, {0.33f, 0.26f},
             glm::vec4(look.suit * 0.7f, 1.0f));
        fb.draw(f.spine, spinePose, m);
        f.suit = fb.node("polySurface14", f.spine, spinePose, spinePose);
        engine::Material suitMaterial;
        suitMaterial.baseColor = suit;
        suitMaterial.specular = 0.3f;
        fb.draw(f.suit, spinePose, torso, suitMaterial);
    }

    // The head looks ahead down the road, whatever the lean.
    const glm::vec3 headUp = glm::normalize(glm::mix(spineDir, glm::vec3(0, 1, 0), 0.75f));
    const Pose headPose{neck + spineDir * 0.04f, boneRotation(headUp)};
    f.head = fb.node("Head", f.spine, spinePose, headPose);
    {
        mf::MeshBuilder m;
        const glm::vec3 c = headPose.p + headUp * 0.13f;
        const glm::quat q = headPose.q;
        const auto put = [&](const glm::vec3& local) { return c + q * local; };
        m.add(mf::sphere(0.15f, 6, 10), Pose{c, q}.matrix(), helmet);
        m.add(mf::box({0.21f, 0.075f, 0.06f}), Pose{put({0.0f, 0.0f, 0.12f}), q}.matrix(), visor);
        m.add(mf::box({0.05f, 0.03f, 0.2f}), Pose{put({0.0f, 0.125f, -0.01f}), q}.matrix(), stripe);
        m.add(mf::box({0.16f, 0.07f, 0.08f}), Pose{put({0.0f, -0.1f, 0.09f}), q}.matrix(), helmet);
        fb.draw(f.head, headPose, m);
    }

    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.0f : 1.0f;
        const glm::vec3 side(s, 1.0f, 1.0f);
        const glm::vec3 shoulder = neck - spineDir * 0.05f + glm::vec3(s * kShoulder, 0.0f, 0.0f);
        const glm::vec3 grip = bike.grip * side;
        const glm::vec3 elbow = middleJoint(shoulder, grip, kUpperArm, kForearm, {s * 0.7f, -1.0f, -0.3f});
        const glm::vec3 wrist = elbow + glm::normalize(grip - elbow) * kForearm;
        const Pose upper{shoulder, boneRotation(elbow - shoulder)};
        const Pose lower{elbow, boneRotation(wrist - elbow)};
        f.upperArms[static_cast<std::size_t>(i)] =
            fb.node(i == 0 ? "UpperArm_L" : "UpperArm_R", f.spine, spinePose, upper);
        f.forearms[static_cast<std::size_t>(i)] =
            fb.node(i == 0 ? "Forearm_L" : "Forearm_R", f.upperArms[static_cast<std::size_t>(i)], upper, lower);
        mf::MeshBuilder um, lm;
        limb(um, shoulder, elbow, {0.11f, 0.11f}, suit);
        limb(um, shoulder, elbow, {0.13f, 0.13f}, accent, -0.1f, 0.2f);
        limb(lm, elbow, wrist, {0.09f, 0.09f}, suit, 0.0f, 0.85f);
        limb(lm, elbow, wrist, {0.1f, 0.1f}, gloves, 0.8f, 1.12f);
        f.wrists[static_cast<std::size_t>(i)] = wrist;
        f.forearmRotations[static_cast<std::size_t>(i)] = lower.q;
        fb.draw(f.upperArms[static_cast<std::size_t>(i)], upper, um);
        fb.draw(f.forearms[static_cast<std::size_t>(i)], lower, lm);

        const glm::vec3 hip = hips + glm::vec3(s * kHip, -0.02f, 0.0f);
        const glm::vec3 ankle = bike.peg * side + glm::vec3(-s * 0.05f, 0.07f, -0.05f);
        const glm::vec3 knee = middleJoint(hip, ankle, kThigh, kShin, {s * 0.35f, 0.3f, 1.0f});
        const glm::vec3 foot = knee + glm::normalize(ankle - knee) * kShin;
        const Pose thigh{hip, boneRotation(knee - hip)};
        const Pose shin{knee, boneRotation(foot - knee)};
        f.thighs[static_cast<std::size_t>(i)] = fb.node(i == 0 ? "Thigh_L" : "Thigh_R", f.biker, hipPose, thigh);
        f.shins[static_cast<std::size_t>(i)] =
            fb.node(i == 0 ? "Shin_L" : "Shin_R", f.thighs[static_cast<std::size_t>(i)], thigh, shin);
        mf::MeshBuilder tm, sm;
        limb(tm, hip, knee, {0.16f, 0.16f}, suit, -0.05f, 1.0f);
        limb(sm, knee, foot, {0.12f, 0.12f}, suit, 0.0f, 0.7f);
        limb(sm, knee, foot, {0.13f, 0.14f}, accent, -0.05f, 0.12f);
        limb(sm, knee, foot, {0.12f, 0.13f}, boots, 0.65f, 1.05f);
        // The boot's foot points ahead along the bike.
        const glm::vec3 toe = foot + glm::vec3(0.0f, -0.05f, 0.12f);
        sm.add(mf::box({0.1f, 0.08f, 0.2f}), Pose{0.5f * (foot + toe), glm::quat(1, 0, 0, 0)}.matrix(), boots);
        f.ankles[static_cast<std::size_t>(i)] = foot;
        f.shinRotations[static_cast<std::size_t>(i)] = shin.q;
        fb.draw(f.thighs[static_cast<std::size_t>(i)], thigh, tm);
        fb.draw(f.shins[static_cast<std::size_t>(i)], shin, sm);
    }
    return f;
}

namespace {

// The path of a bone below the rider's root, as the animator finds it.
std::string pathBelow(const engine::Node* n, const engine::Node* root) {
    std::string path;
    for (; n && n != root; n = n->parent()) path = path.empty() ? n->name() : n->name() + "/" + path;
    return path;
}

// Euler angles of q with each angle moved by whole turns to lie nearest `near`, so that
// states blending between two poses of one bone never spin it the long way round.
glm::vec3 eulerNear(const glm::quat& q, const glm::vec3& near) {
    glm::vec3 e = engine::rotation::eulerAngles(q);
    for (int i = 0; i < 3; ++i) e[i] -= 360.0f * std::round((e[i] - near[i]) / 360.0f);
    return e;
}

// Tilts a bone's local rotation by `degrees` toward `toward` in its parent's frame.
glm::quat tilted(const glm::quat& local, float degrees, const glm::vec3& toward) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::quat t =
        engine::rotation::fromToRotation(up, glm::normalize(up + toward * std::tan(glm::radians(degrees))));
    return glm::normalize(t * local);
}

struct ClipPose {
    std::vector<std::pair<const engine::Node*, glm::quat>> rotations;  // local rotations that differ from rest
    glm::vec3 hipsLift{0.0f};
};

}  // namespace

std::shared_ptr<const engine::AnimatorController> riderAnimatorController(const RiderFigure& f) {
    const std::vector<const engine::Node*> bones = {f.biker,        f.spine,       f.head,        f.upperArms[0],
                                                    f.upperArms[1], f.forearms[0], f.forearms[1], f.thighs[0],
                                                    f.thighs[1],    f.shins[0],    f.shins[1]};
    const auto clip = [&](const char* name, const ClipPose& pose) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        c->loop = true;
        c->length = 1.0f;
        for (const engine::Node* b : bones) {
            glm::quat q = b->localRotation();
            for (const auto& [node, rotation] : pose.rotations)
                if (node == b) q = rotation;
            c->addTrack(pathBelow(b, f.root), engine::AnimatedProperty::LocalEulerAngles)
                .key(0.0f, eulerNear(q, engine::rotation::eulerAngles(b->localRotation())));
        }
        c->addTrack(pathBelow(f.biker, f.root), engine::AnimatedProperty::LocalPosition)
            .key(0.0f, f.biker->localPosition() + pose.hipsLift);
        return c;
    };

    // Stopped: the left foot goes down beside the bike, the back straightens a little.
    ClipPose idle;
    {
        const glm::vec3 hip = f.thighs[0]->localPosition() + f.biker->localPosition();
        const glm::vec3 ground(-0.36f, 0.06f, hip.z + 0.12f);
        const glm::vec3 knee = middleJoint(hip, ground, kThigh, kShin, {-0.35f, 0.3f, 1.0f});
        const glm::vec3 foot = knee + glm::normalize(ground - knee) * kShin;
        const glm::quat thigh = boneRotation(knee - hip);
        idle.rotations = {{f.thighs[0], thigh},
                          {f.shins[0], glm::inverse(thigh) * boneRotation(foot - knee)},
                          {f.spine, tilted(f.spine->localRotation(), 6.0f, {0, 0, -1})}};
    }
    // Over a jump: up off the seat, the torso low over the tank.
    ClipPose air;
    air.hipsLift = {0.0f, 0.06f, -0.02f};
    air.rotations = {{f.spine, tilted(f.spine->localRotation(), 10.0f, {0, 0, 1})}};
    // Reversing: the rider twists round to look behind.
    ClipPose reverse;
    reverse.rotations = {
        {f.spine, glm::normalize(engine::rotation::angleAxis(15.0f, {0, 1, 0}) * f.spine->localRotation())},
        {f.head, glm::normalize(engine::rotation::angleAxis(55.0f, {0, 1, 0}) * f.head->localRotation())}};

    using engine::ConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->addParameter("speed", engine::ParameterType::Float);
    c->addParameter("right", engine::ParameterType::Float);
    c->addParameter("grounded", engine::ParameterType::Bool, 1.0f);
    c->defaultState = "Ride";
    {
        engine::AnimatorState& s = c->addState("Ride", clip("Ride", {}));
        s.addTransition("Air").when("grounded", ConditionMode::IfNot).duration = 0.2f;
        s.addTransition("Reverse").when("speed", ConditionMode::Less, -1.0f).duration = 0.3f;
        s.addTransition("Idle").when("speed", ConditionMode::Less, 3.0f).duration = 0.4f;
    }
    {
        engine::AnimatorState& s = c->addState("Idle", clip("Idle", idle));
        s.addTransition("Air").when("grounded", ConditionMode::IfNot).duration = 0.2f;
        s.addTransition("Reverse").when("speed", ConditionMode::Less, -1.0f).duration = 0.3f;
        s.addTransition("Ride").when("speed", ConditionMode::Greater, 3.0f).duration = 0.3f;
    }
    {
        engine::AnimatorState& s = c->addState("Air", clip("Air", air));
        s.addTransition("Ride").when("grounded", ConditionMode::If).duration = 0.15f;
    }
    {
        engine::AnimatorState& s = c->addState("Reverse", clip("Reverse", reverse));
        s.addTransition("Air").when("grounded", ConditionMode::IfNot).duration = 0.2f;
        s.addTransition("Ride").when("speed", ConditionMode::Greater, -1.0f).duration = 0.3f;
    }
    return c;
}

BikeAnimation* attachRider(engine::World& world, const RiderFigure& f, const RiderMount& mount) {
    engine::Node* rider = f.root;
    auto* animator = rider->addComponent<engine::Animator>();
    animator->setController(riderAnimatorController(f));
    animator->ikPass = true;
    // Nobody sees a headless race's riders: their pose is worked out only when a crash throws
    // one off (RiderPose::evaluateNow); the states still run, so that pose is the same.
    const GameData* data = world.services().get<GameData>();
    animator->poseEachStep = !(data && data->headlessRun);
    rider->addComponent<RiderPose>()->bones = f.bones();
    rider->addComponent<RiderRagdoll>()->build(f.bones(), mount.body);

    // The grips turn with the handlebar; the pegs are part of the body.
    const auto point = [&](const char* name, engine::Node* parent, const glm::vec3& bodyPoint,
                           const glm::quat& bodyRot) {
        engine::Node* n = world.createNode(name, parent);
        n->setPositionAndRotation(mount.mainBody->transformPoint(bodyPoint), mount.mainBody->rotation() * bodyRot);
        return n;
    };
    auto* anim = rider->addComponent<BikeAnimation>();
    anim->ikActive = true;
    anim->myBike = mount.root;
    anim->player = rider;
    anim->IKPoints.leftHand = point("IK_LeftHand", mount.handlebar, f.wrists[0], f.forearmRotations[0]);
    anim->IKPoints.rightHand = point("IK_RightHand", mount.handlebar, f.wrists[1], f.forearmRotations[1]);
    anim->IKPoints.leftFoot = point("IK_LeftFoot", mount.mainBody, f.ankles[0], f.shinRotations[0]);
    anim->IKPoints.rightFoot = point("IK_RightFoot", mount.mainBody, f.ankles[1], f.shinRotations[1]);

    // The probe looks ahead from just in front of the front tyre at the height of the bike's
    // body, which meets barriers and other bikes there and stays above the rise of a ramp.
    engine::Node* probe = world.createNode("EventPoint", mount.root);
    probe->setLocalPosition({0.0f, mount.probeHeight, 0.5f * mount.wheelbase + mount.wheelRadius + 0.05f});
    anim->eventPoint = probe;
    engine::Node* soundNode = world.createNode("CrashSound", mount.root);
    auto* sound = soundNode->addComponent<engine::AudioSource>();
    sound->clip = engine::sounds::kCrashRider;
    sound->spatial = true;
    sound->playOnAwake = false;
    anim->crashSound = sound;
    return anim;
}

}  // namespace content
