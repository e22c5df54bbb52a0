/*
 * Builds a seated rider out of boxes and a sphere, posed to fit a given bike. All joints are
 * worked out in the visual body's frame, with y up and z ahead; FigureBuilder then turns them into
 * parent-relative nodes and joint-relative meshes, so rotating a node swings its part about the
 * joint. The torso's lean is found first because neck, head and shoulders follow from it, and arms
 * and legs are solved after that. Parents are made before children, whose local poses depend on
 * them.
 */
#include "content/rider_figure.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/node.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;

// Body measures of an adult rider, metres.
constexpr float kTorso = 0.52f;  // hips to shoulders
// Sideways distance from the neck to one shoulder, so the shoulders are 0.4 apart; kHip is used
// the same way from the hips.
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
    // `along` must not be zero, since it is normalised without a check.
    const glm::vec3 y = glm::normalize(along);
    // Removing the part of `lateral` that lies along the bone leaves an x axis square to y.
    glm::vec3 x = lateral - y * glm::dot(lateral, y);
    // A bone parallel to `lateral` leaves nothing to normalise; +z then serves as x, which is
    // square to the bone for the default lateral.
    x = glm::length(x) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(x);
    // cross(x, y), in this order, makes the axes right-handed, which quat_cast needs to give a
    // true rotation.
    const glm::vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// The middle joint of a two-bone limb from `root` towards `target`, bent towards `hint`.
glm::vec3 middleJoint(const glm::vec3& root, const glm::vec3& target, float l1, float l2, const glm::vec3& hint) {
    const glm::vec3 d = target - root;
    // The lower bound keeps the division by dist finite. The upper one treats a target out of
    // reach as just within it, 0.5994 for two bones of 0.3, so the limb never locks straight.
    const float dist = std::clamp(glm::length(d), 1e-3f, (l1 + l2) * 0.999f);
    const glm::vec3 dir = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, -1, 0);
    // Law of cosines: a is how far along dir the joint lies and h how far it stands off that line.
    // Two bones of 0.3 over a distance of 0.5 give a = 0.25 and h of about 0.166.
    const float a = (l1 * l1 - l2 * l2 + dist * dist) / (2.0f * dist);
    const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.0f));
    // Only the part of the hint square to the limb can bend it; the rest would shift the joint
    // along the line and spoil the bone lengths.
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
        // Undoes the parent's pose to get a local one. Spine and Biker both sit at the hips, for
        // instance, so the Spine's local position is zero.
        const glm::quat inv = glm::inverse(parentPose.q);
        n->setLocalPosition(inv * (pose.p - parentPose.p));
        n->setLocalRotation(inv * pose.q);
        return n;
    }
    // Draws the parts in `parts` (body frame) on `n`, whose body-frame pose is `pose`.
    void draw(engine::Node* n, const Pose& pose, const mf::MeshBuilder& parts) {
        mf::MeshBuilder local;
        // Moves the parts from the body frame into the node's own, so the node's transform puts
        // them back where they were drawn. `pose` must therefore be the one given to node().
        local.add(parts.mesh(), glm::inverse(pose.matrix()));
        n->addComponent<engine::MeshRenderer>(local.build(), material_);
    }

private:
    engine::World& world_;
    engine::Material material_;
};

// A box along a bone from `a` to `b`, `size` across it (x lateral, z the other way).
void limb(mf::MeshBuilder& m, const glm::vec3& a, const glm::vec3& b, glm::vec2 size, const glm::vec4& colour,
          float from = 0.0f, float to = 1.0f) {
    // `from` and `to` are fractions of the bone, and values outside 0 .. 1 run past a joint to
    // cover the gap. Gloves from 0.8 to 1.12 on a 0.3 forearm are 0.096 long, centred 0.288 from
    // the elbow.
    const glm::vec3 d = b - a;
    const float len = glm::length(d) * (to - from);
    const glm::vec3 mid = a + d * (0.5f * (from + to));
    m.add(mf::box({size.x, len, size.y}), Pose{mid, boneRotation(d)}.matrix(), colour);
}

}  // namespace

RiderLook riderSkin(int skin) {
    // C++'s % keeps the sign, hence the second round: -1 gives -1 + 5 = 4, and 7 gives 2.
    const int k = ((skin % kRiderSkinCount) + kRiderSkinCount) % kRiderSkinCount;
    RiderLook l;
    switch (k) {
        // Keeps the default colours of RiderLook.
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

RiderFigure buildRiderFigure(engine::World& world, engine::Node* mainBody, const BikeGeometry& bike,
                             const RiderLook& look) {
    const glm::vec4 suit(look.suit, 1.0f), accent(look.accent, 1.0f), helmet(look.helmet, 1.0f),
        stripe(look.helmetStripe, 1.0f), visor(look.visor, 1.0f), gloves(look.gloves, 1.0f), boots(look.boots, 1.0f);
    const glm::vec3 hips = bike.hips;

    // Lean the torso forward until the grips are at arm's reach: far on a sports bike's
    // clip-ons, upright behind a cruiser's high bars.
    float lean = 0.0f, best = 1e9f;
    // Tries each half degree and keeps the closest fit, so an unreachable grip still yields a
    // usable lean. The strict comparison below lets the smaller angle win a tie.
    for (float a = -12.0f; a <= 75.0f; a += 0.5f) {
        const glm::vec3 s = hips + kTorso * glm::vec3(0.0f, std::cos(glm::radians(a)), std::sin(glm::radians(a))) +
                            glm::vec3(kShoulder, 0.0f, 0.0f);
        const float miss = std::fabs(glm::distance(s, bike.grip) - kReach);
        if (miss < best) {
            best = miss;
            lean = a;
        }
    }
    // The angle is measured from upright towards +z: a lean of 30 degrees gives about (0, 0.87,
    // 0.5).
    const glm::vec3 spineDir(0.0f, std::cos(glm::radians(lean)), std::sin(glm::radians(lean)));
    const glm::vec3 neck = hips + spineDir * kTorso;

    FigureBuilder fb(world);
    RiderFigure f;
    const Pose origin;
    f.root = fb.node("Rider", mainBody, origin, origin);
    // The hips stay unrotated, and the thighs hang from this node, so bending the Spine moves head
    // and arms but not the legs.
    const Pose hipPose{hips, glm::quat(1, 0, 0, 0)};
    f.biker = fb.node("Biker", f.root, origin, hipPose);

    const Pose spinePose{hips, boneRotation(spineDir)};
    f.spine = fb.node("Spine", f.biker, hipPose, spinePose);
    {
        mf::MeshBuilder m;
        limb(m, hips, neck, {0.36f, 0.23f}, suit, 0.08f, 1.0f);
        // Slightly larger across than the suit box, so the band lies outside its surface instead
        // of coinciding with it. The other accents and the gloves do likewise.
        limb(m, hips, neck, {0.37f, 0.24f}, accent, 0.55f, 0.68f);
        limb(m, hips + glm::vec3(0, -0.04f, 0), hips + spineDir * 0.14f, {0.33f, 0.26f},
             glm::vec4(look.suit * 0.7f, 1.0f));
        fb.draw(f.spine, spinePose, m);
    }

    // The head looks ahead down the road, whatever the lean.
    const glm::vec3 headUp = glm::normalize(glm::mix(spineDir, glm::vec3(0, 1, 0), 0.75f));
    // headUp is one quarter spine and three quarters vertical, so a torso leaning 40 degrees
    // leaves the head tilted only about 10.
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
        // The bike's grip and peg are taken as the +x side's; multiplying by this mirrors them for
        // the left.
        const glm::vec3 side(s, 1.0f, 1.0f);
        const glm::vec3 shoulder = neck - spineDir * 0.05f + glm::vec3(s * kShoulder, 0.0f, 0.0f);
        const glm::vec3 grip = bike.grip * side;
        const glm::vec3 elbow = middleJoint(shoulder, grip, kUpperArm, kForearm, {s * 0.7f, -1.0f, -0.3f});
        // Measured from the elbow rather than set to the grip, so the forearm keeps its length
        // when the grip is out of reach; the foot is placed the same way.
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
        fb.draw(f.upperArms[static_cast<std::size_t>(i)], upper, um);
        fb.draw(f.forearms[static_cast<std::size_t>(i)], lower, lm);

        const glm::vec3 hip = hips + glm::vec3(s * kHip, -0.02f, 0.0f);
        const glm::vec3 ankle = bike.peg * side + glm::vec3(-s * 0.05f, 0.07f, -0.05f);
        // The hint bends the knee mainly ahead, a little up and outwards, while the elbow's points
        // down, out and back.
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
        // Unrotated, so the boot lies level whatever the shin's slope. It is part of the shin's
        // mesh and has no ankle joint of its own.
        sm.add(mf::box({0.1f, 0.08f, 0.2f}), Pose{0.5f * (foot + toe), glm::quat(1, 0, 0, 0)}.matrix(), boots);
        fb.draw(f.thighs[static_cast<std::size_t>(i)], thigh, tm);
        fb.draw(f.shins[static_cast<std::size_t>(i)], shin, sm);
    }
    return f;
}

}  // namespace content
