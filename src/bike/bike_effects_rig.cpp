#include "bike/bike_effects_rig.h"

#include <algorithm>
#include <memory>

#include "bike/bike_control.h"
#include "bike/follow_light.h"
#include "bike/player_bike_input.h"
#include "bike/police_lights.h"
#include "bike/skidmarks.h"
#include "bike/wheel_skidmarks.h"
#include "engine/audio/sound_names.h"
#include "engine/node.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace {

void addBrakeLight(engine::Node& place) {
    auto* light = place.getComponent<engine::Light>();
    if (!light) {
        light = place.addComponent<engine::Light>(engine::LightType::Point);
        // Dim red: at the full braking intensity of 8 it lights the road behind like a lamp of 1.
        light->color = {0.13f, 0.01f, 0.005f};
        light->range = 2.5f;
        light->intensity = 0.0f;  // the effects bring it up while braking or standing
    }
    if (place.getComponent<FollowLight>()) return;
    auto* trail = place.addComponent<engine::TrailRenderer>();
    trail->time = 0.25f;
    trail->startWidth = 0.07f;
    trail->endWidth = 0.0f;
    trail->startColor = {1.0f, 0.12f, 0.06f, 0.8f};
    trail->endColor = {1.0f, 0.05f, 0.02f, 0.0f};
    trail->minVertexDistance = 0.2f;
    trail->additive = true;
    auto* follow = place.addComponent<FollowLight>();
    follow->target = light;
    follow->tr = trail;
}

void addBoostFlame(engine::Node& place) {
    if (place.getComponent<engine::ParticleSystem>()) return;
    place.setLocalRotation(engine::rotation::euler(0.0f, 180.0f, 0.0f));  // out of the back
    auto* ps = place.addComponent<engine::ParticleSystem>();
    ps->emissionRate = 0.0f;  // the boost brings it up
    ps->startLifetime = 0.16f;
    ps->startSpeed = 4.0f;
    ps->startSize = 0.16f;
    ps->endSizeScale = 0.4f;
    ps->startColor = {0.35f, 0.55f, 1.0f, 0.9f};
    ps->coneAngle = 6.0f;
    ps->maxParticles = 24;
    ps->worldSpace = false;  // the flame stays on the exhaust
    ps->additive = true;
}

// Dust kicked up behind a wheel: it rises a little and spreads; colour comes from the surface.
engine::Node* makeWheelTemplate(engine::World& world, engine::Node& bike) {
    engine::Node* n = world.createNode("WheelParticlePrefab", &bike);
    n->setActive(false);  // a template: never emits or draws itself
    auto* ps = n->addComponent<engine::ParticleSystem>();
    ps->emitting = false;
    ps->emissionRate = 30.0f;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 1.0f;
    ps->startSize = 0.35f;
    ps->endSizeScale = 3.0f;
    ps->gravity = -0.03f;
    ps->drag = 1.5f;
    ps->coneAngle = 70.0f;
    ps->spawnRadius = 0.15f;
    ps->maxParticles = 40;  // at most 27 alive at this rate and lifetime; the cap keeps frames bounded
    return n;
}

Skidmarks* sceneSkidmarks(engine::World& world) {
    if (auto* existing = world.findObjectOfType<Skidmarks>(true)) return existing;
    engine::Node* n = world.createNode("Skidmarks");
    engine::Material m;
    m.baseColor = {1.0f, 1.0f, 1.0f, 0.7f};  // vertex alpha (how hard the tyre slid) fades it further
    m.unlit = true;
    m.transparent = true;
    m.doubleSided = true;
    m.castShadows = false;
    n->addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), m);
    return n->addComponent<Skidmarks>();
}

}  // namespace

std::vector<BikeControl::HitGround> standardSurfaces() {
    const auto surface = [](const char* tag, bool grounded, const char* brake, const char* roll, glm::vec4 colour) {
        BikeControl::HitGround h;
        h.tag = tag;
        h.grounded = grounded;
        h.brakeSound = brake;
        h.groundSound = roll;
        h.brakeColor = colour;
        return h;
    };
    // Setts: less grip than tarmac (rounded stones, gaps between them), a rumble through the bike.
    const auto cobbles = [](BikeControl::HitGround h) {
        h.grip = 0.9f;
        h.rumble = 0.6f;
        return h;
    };
    namespace s = engine::sounds;
    return {surface("street", false, s::kSkid, s::kRollStreet, {0.55f, 0.55f, 0.55f, 0.6f}),
            cobbles(surface("cobbles", false, s::kSkid, s::kRollDirt, {0.5f, 0.48f, 0.45f, 0.6f})),
            surface("sidewalk", false, s::kSkid, s::kRollStreet, {0.62f, 0.6f, 0.58f, 0.5f}),
            surface("dirt", true, s::kRollDirt, s::kRollDirt, {0.55f, 0.42f, 0.28f, 0.7f}),
            surface("grass", true, s::kRollDirt, s::kRollDirt, {0.36f, 0.42f, 0.22f, 0.6f}),
            surface("ground", true, s::kRollDirt, s::kRollDirt, {0.5f, 0.42f, 0.3f, 0.6f})};
}

void BikeEffectsRig::awake() {
    BikeControl* bike = getComponent<BikeControl>();
    if (!bike || bike->broken()) return;
    engine::World& w = world();

    for (const auto& place : bike->bikeLights.brakeLights)
        if (place) addBrakeLight(*place);
    for (const auto* place : {&bike->bikeParticles.shiftParticle1, &bike->bikeParticles.shiftParticle2})
        if (*place) addBoostFlame(**place);
    if (!bike->bikeParticles.brakeParticlePrefab)
        bike->bikeParticles.brakeParticlePrefab = makeWheelTemplate(w, node());

    std::vector<BikeControl::HitGround>& table = bike->bikeSetting.hitGround;
    for (const BikeControl::HitGround& s : standardSurfaces()) {
        const bool named = std::any_of(table.begin(), table.end(), [&](const auto& h) { return h.tag == s.tag; });
        if (!named) table.push_back(s);
    }

    sceneSkidmarks(w);
    for (const auto& record : bike->wheelRecords()) {
        engine::WheelCollider* col = record.collider.get();
        if (col && !col->node().getComponent<WheelSkidmarks>()) col->node().addComponent<WheelSkidmarks>();
    }

    auto player = std::make_unique<BikeEffectsPlayer>();
    player->brakeLamps = brakeLamps;
    bike->setEffects(std::move(player));
}

void BikeEffectsRig::start() {
    // Police riders among the computer riders ride with lights and siren; the player's
    // police bike starts dark until the camera's switch turns them on. Decided here rather
    // than at creation: the race says who rides a bike after building it.
    const BikeControl* bike = getComponent<BikeControl>();
    if (auto* police = getComponent<PoliceLights>(); police && bike)
        police->activeLight = !getComponent<PlayerBikeInput>();
}
