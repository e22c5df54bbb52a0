#include "content/visuals/bike_builder.h"

#include <algorithm>

#include "bike/bike_control.h"
#include "bike/bike_effects_rig.h"
#include "content/visuals/bike_visuals.h"
#include "content/visuals/rider_figure.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace content {
namespace {

// The root sits this far above the axles, so the riding centre of mass (shiftCentre, 0.6 m
// below the root by default) comes out a little above the ground. Tyre forces act at the
// ground; the nearer the centre of mass is to it, the less every change of drive or brake
// pitches the body, and on a 0.2 m suspension a pitching body soon lifts both wheels.
constexpr float kRootAboveAxles = 0.35f;

engine::AudioSource* addSound(engine::World& world, engine::Node* root, const char* name, const char* clip, bool loop) {
    engine::Node* n = world.createNode(name, root);
    auto* s = n->addComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->spatial = true;      // heard from the bike
    s->playOnAwake = loop;  // the engine loops run all the time; the mix sets their volumes
    if (loop) s->volume = 0.0f;
    return s;
}

}  // namespace

float bikeRestHeight(const BikeEntry& entry) {
    // A wheel rests at the target point of its travel (the collider's default, kept).
    const float restDrop = entry.wheels.Distance * (1.0f - engine::JointSpring{}.targetPosition);
    return entry.wheels.Radius + restDrop + kRootAboveAxles;
}

float bikeAxleHeight(const BikeEntry& entry) { return bikeRestHeight(entry) - kRootAboveAxles; }

BikeBuild buildBike(engine::World& world, const BikeEntry& entry, const glm::vec3& groundPoint, float yawDegrees,
                    engine::Node* parent, int riderSkin) {
    BikeBuild b;
    engine::Node* root = world.createNode(entry.name, parent);
    // Configure everything before the components awake: BikeControl builds its wheel
    // colliders from the references at creation.
    root->setActive(false);
    root->setPosition(groundPoint + glm::vec3(0.0f, bikeRestHeight(entry), 0.0f));
    root->setRotation(engine::rotation::euler(0.0f, yawDegrees, 0.0f));

    auto* body = root->addComponent<engine::RigidBody>();
    body->setMass(entry.mass);
    body->setDrag(entry.drag);
    auto* box = root->addComponent<engine::BoxCollider>();
    box->center = entry.bodyCenter;
    box->size = entry.bodySize;
    box->friction = 0.5f;

    auto* bike = root->addComponent<BikeControl>();
    bike->bikeSetting = entry.tuning;
    bike->bikeWheels.setting = entry.wheels;
    // The grounds the bike knows (grip, rumble, sounds, dust), from the start: the tyres' grip
    // on each is physics, so it may not wait for the effects. Entries the data gives win.
    std::vector<BikeControl::HitGround>& grounds = bike->bikeSetting.hitGround;
    for (const BikeControl::HitGround& s : standardSurfaces()) {
        const bool named = std::any_of(grounds.begin(), grounds.end(), [&](const auto& h) { return h.tag == s.tag; });
        if (!named) grounds.push_back(s);
    }

    const float half = entry.wheelbase * 0.5f;
    const float r = entry.wheels.Radius;
    const float rest = bikeRestHeight(entry);
    // The visual body turns about the line where the tyres meet the road, so its lean and
    // wheelie pivot where a real bike's do.
    engine::Node* mainBody = world.createNode("MainBody", root);
    mainBody->setLocalPosition({0.0f, -rest, 0.0f});
    engine::Node* handlebar = world.createNode("Handlebar", mainBody);
    handlebar->setLocalPosition({0.0f, entry.look.handlebarHeight, half - 0.25f});
    handlebar->setLocalRotation(engine::rotation::euler(-25.0f, 0.0f, 0.0f));  // fork rake

    const auto wheel = [&](const char* axleName, const char* wheelName, float z) {
        engine::Node* axle = world.createNode(axleName, mainBody);
        axle->setLocalPosition({0.0f, rest - kRootAboveAxles, z});
        engine::Node* w = world.createNode(wheelName, axle);
        auto* sphere = w->addComponent<engine::SphereCollider>();
        sphere->radius = r;
        sphere->friction = 0.8f;
        sphere->setEnabled(false);  // the wheel colliders carry the bike while it is ridden
        return std::pair{axle, w};
    };
    const auto [axleFront, wheelFront] = wheel("AxleFront", "WheelFront", half);
    const auto [axleBack, wheelBack] = wheel("AxleBack", "WheelBack", -half);

    const BikeGeometry geometry = bikeGeometry(entry);
    addBikeVisuals(world, {root, mainBody, handlebar, axleFront, axleBack, wheelFront, wheelBack}, entry, geometry);
    const RiderFigure rider = buildRiderFigure(world, mainBody, geometry, content::riderSkin(riderSkin));

    // Fixed viewpoints on the bike (not on the leaning body): ahead looking back at the
    // rider, low beside the rear wheel, and from the helmet.
    const auto view = [&](const char* name, const glm::vec3& at, const glm::vec3& lookAt) {
        engine::Node* n = world.createNode(name, root);
        n->setLocalPosition(at);
        n->setLocalRotation(engine::rotation::lookRotation(lookAt - at));
        bike->bikeSetting.cameraSwitchView.emplace_back(n);
    };
    const glm::vec3 drop(0.0f, -rest, 0.0f);  // visual-body frame to the root's
    view("View_Front", glm::vec3(0.4f, 1.5f, 3.6f) + drop, glm::vec3(0.0f, 0.9f, 0.0f) + drop);
    view("View_Side", glm::vec3(1.1f, 0.45f, -1.1f) + drop, glm::vec3(0.1f, 0.6f, 1.5f) + drop);
    const glm::vec3 eyes = root->inverseTransformPoint(rider.head->position()) + glm::vec3(0.0f, 0.16f, 0.2f);
    view("View_Helmet", eyes, eyes + glm::vec3(0.0f, -0.35f, 3.0f));

    BikeControl::BikeSounds& sounds = bike->bikeSounds;
    sounds.IdleEngine = addSound(world, root, "IdleEngine", engine::sounds::kEngineIdle, true);
    sounds.LowEngine = addSound(world, root, "LowEngine", engine::sounds::kEngineLow, true);
    sounds.HighEngine = addSound(world, root, "HighEngine", engine::sounds::kEngineHigh, true);
    sounds.lowCrash = addSound(world, root, "LowCrash", engine::sounds::kCrashLow, false);
    sounds.nitro = addSound(world, root, "Nitro", engine::sounds::kBoost, true);
    sounds.nitro->playOnAwake = false;
    sounds.switchGear = addSound(world, root, "SwitchGear", engine::sounds::kGearChange, false);

    const float tailZ = entry.bodyCenter.z - entry.bodySize.z * 0.5f;
    engine::Node* brakeLight = world.createNode("BrakeLight", root);
    brakeLight->setLocalPosition({0.0f, entry.bodyCenter.y + entry.bodySize.y * 0.25f, tailZ});
    bike->bikeLights.brakeLights.emplace_back(brakeLight);
    for (int i = 0; i < 2; ++i) {
        engine::Node* flame = world.createNode(i == 0 ? "NitroFlame1" : "NitroFlame2", root);
        flame->setLocalPosition({i == 0 ? -0.12f : 0.12f, -0.2f, tailZ});
        (i == 0 ? bike->bikeParticles.shiftParticle1 : bike->bikeParticles.shiftParticle2) = flame;
    }

    bike->bikeWheels.wheels.wheelFront = wheelFront;
    bike->bikeWheels.wheels.wheelBack = wheelBack;
    bike->bikeWheels.wheels.AxleFront = axleFront;
    bike->bikeWheels.wheels.AxleBack = axleBack;
    bike->bikeSetting.MainBody = mainBody;
    bike->bikeSetting.bikeSteer = handlebar;
    bike->bikeSetting.bikerMan = rider.biker;
    // The rider rides it: animation, hands and feet on the bike, crash probe, ragdoll.
    b.rider = attachRider(world, rider, {root, mainBody, handlebar, body, entry.wheelbase, r, entry.bodyCenter.y});

    root->setActive(true);
    b.root = root;
    b.control = bike;
    b.body = body;
    return b;
}

}  // namespace content
