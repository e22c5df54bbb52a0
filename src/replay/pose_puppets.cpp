/*
 * Turns built bikes into figures that a recording moves. makePuppet prepares a bike once,
 * switching off what would move it or react to contact. showAt then asks the file for the two
 * samples around a step and writes a blend of them into the bike's nodes. The BikeControl stays in
 * place, switched off, to hold the shown speed, crash flag and dashboard readings.
 */
#include "replay/pose_puppets.h"

#include <glm/gtc/quaternion.hpp>

#include "bike/bike_animation.h"
#include "bike/bike_control.h"
#include "bike/rider_ragdoll.h"
#include "engine/audio/audio_source.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace replay {
namespace {

constexpr float kGhostAlpha = 0.35f;

// q and -q are the same rotation, so b takes the sign nearer to a and the blend follows the
// shorter arc.
glm::quat blend(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, t); }

engine::Node* riderFigure(const BikeControl& bike) {
    engine::Node* body = bike.bikeSetting.MainBody.get();
    return body ? body->find("Rider") : nullptr;
}

}  // namespace

void PosePuppets::makePuppet(BikeControl& bike, bool ghost) {
    engine::Node& root = bike.node();
    for (auto* c : root.getComponentsInChildren<engine::Collider>(true)) c->setEnabled(false);
    for (auto* c : root.getComponentsInChildren<engine::WheelCollider>(true)) c->setEnabled(false);
    // The rider keeps its riding pose (animation and hands on the bars), but its crash probe
    // looks into empty space far below: a crash shown is the recorded one, never a new one.
    engine::Node* blind = root.world().createNode("BlindProbe", &root);
    // Local to the root, so the probe travels along wherever showAt puts the puppet.
    blind->setLocalPosition({0.0f, -10000.0f, 0.0f});
    for (auto* c : root.getComponentsInChildren<BikeAnimation>(true)) c->eventPoint = blind;
    for (auto* c : root.getComponentsInChildren<RiderRagdoll>(true)) c->setEnabled(false);
    if (auto* body = root.getComponent<engine::RigidBody>()) body->setEnabled(false);
    bike.setEnabled(false);
    if (!ghost) return;
    for (auto* sound : root.getComponentsInChildren<engine::AudioSource>(true)) sound->setEnabled(false);
    for (auto* mesh : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        mesh->material.transparent = true;
        // Scales the alpha instead of setting it: 1.0 becomes 0.35 and 0.5 becomes 0.175. A second
        // call on the same bike would fade it again.
        mesh->material.baseColor.a *= kGhostAlpha;
        mesh->material.castShadows = false;
        mesh->material.receiveShadows = false;
    }
}

void PosePuppets::showAt(double step) {
    if (!file) return;
    const ReplayFile::Between at = file->at(step);
    if (!at.before) return;
    const float t = at.share;
    for (const Puppet& p : puppets) {
        BikeControl* bike = p.bike.get();
        // The bike may be gone, and a sample may hold fewer riders than the index asks for; such a
        // puppet keeps its last place.
        if (!bike || p.rider >= at.before->bikes.size() || p.rider >= at.after->bikes.size()) continue;
        const BikePose& a = at.before->bikes[p.rider];
        const BikePose& b = at.after->bikes[p.rider];
        engine::Node& n = bike->node();
        n.setPosition(glm::mix(a.position, b.position, t));
        n.setRotation(blend(a.rotation, b.rotation, t));
        if (engine::Node* body = bike->bikeSetting.MainBody.get()) body->setLocalRotation(blend(a.body, b.body, t));
        // Comes after the root and the body: the figure hangs below them, so moving them later
        // would carry it away from its recorded place.
        if (engine::Node* figure = riderFigure(*bike)) {
            figure->setPosition(glm::mix(a.rider, b.rider, t));
            figure->setRotation(blend(a.riderRotation, b.riderRotation, t));
        }
        bike->speed = a.speed + (b.speed - a.speed) * t;
        // A flag has no value in between, so the earlier sample's holds until the next one is
        // reached; the HUD readings below do the same.
        bike->crash = a.crash;
        if (p.rider == 0) {
            const HudSample& h = at.before->hud;
            bike->motorRPM = h.rpm;
            bike->currentGear = h.gear;
            bike->NeutralGear = h.neutral;
            bike->powerShift = h.boost;
        }
    }
}

}  // namespace replay
