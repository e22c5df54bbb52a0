/*
 * Builds the 3-D part of the garage: a closed room, display bikes on a turntable, a rider on his
 * stand and a camera. buildGarageSet makes the set node first and the helpers place their nodes in
 * its frame, while the camera hangs outside the set and adds the set's origin itself. The bikes
 * carry the prices and close-up viewpoints from the garage data, and the rider's idles are keyed
 * in code from the figure's own rest pose. The parts go back in a GarageSetBuild, which
 * buildGarage wires into Garage_Manager.
 */
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "career/garage_bike_stats.h"
#include "career/rider_idles_garage.h"
#include "content/visuals/bike_builder.h"
#include "content/visuals/bike_visuals.h"
#include "content/scenes/garage_parts.h"
#include "content/scenes/garage_scene.h"
#include "content/visuals/rider_figure.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/constant_rotation.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;
using glm::vec3;
using glm::vec4;

// The garage room sits far from the menu's backdrop, so neither camera sees the other's set.
const vec3 kGarageOrigin{400.0f, 0.0f, 0.0f};
// The viewpoints have to stay inside the walls, whose inner faces are at 8 - 0.1 = 7.9 m; the
// overview at z = 5.4 and the rider view at x = 4.4 both do.
constexpr float kRoomHalf = 8.0f;       // metres, floor half-width
constexpr float kRoomHeight = 5.0f;     // metres
// Sets both the height of the turntable's mesh and the height at which the bikes are placed, so
// the wheels stay on its surface when it changes.
constexpr float kTurntableTop = 0.12f;  // metres above the floor
// The overview, and the rider on his stand beside the turntable (set frame).
const vec3 kOverviewAt{1.5f, 1.9f, 5.4f};
const vec3 kOverviewLook{0.6f, 0.6f, 0.0f};
// The stand's mesh, its light and the rider's node follow this point, but kRiderViewLook repeats
// its x and z by hand, so moving the stand means moving the rider view as well.
const vec3 kStandAt{3.4f, 0.0f, -1.4f};
constexpr float kStandYaw = -50.0f;  // the stand bike turned towards the rider view
const vec3 kRiderViewAt{4.4f, 1.5f, 1.6f};
const vec3 kRiderViewLook{3.4f, 1.0f, -1.4f};

engine::Node* meshNode(engine::World& world, const char* name, engine::Node* parent, const mf::MeshBuilder& m,
                       const engine::Material& material = {}) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::MeshRenderer>(m.build(), material);
    return n;
}

// The room is merged into one mesh whose parts differ by vertex colour. The turntable and stand
// form a second mesh because they need a shinier material. Boxes are placed by their centres: a
// wall 5 m high centred at 2.5 m stands on the floor.
void addRoom(engine::World& world, engine::Node* set) {
    const vec4 concrete{0.25f, 0.25f, 0.27f, 1.0f};
    const vec4 wall{0.36f, 0.38f, 0.42f, 1.0f};
    const vec4 accent{0.75f, 0.32f, 0.08f, 1.0f};
    mf::MeshBuilder room;
    room.add(mf::plane(2.0f * kRoomHalf, 2.0f * kRoomHalf), glm::mat4(1.0f), concrete);
    const float t = 0.2f;
    room.add(mf::box({2.0f * kRoomHalf, kRoomHeight, t}), mf::trs({0.0f, 0.5f * kRoomHeight, -kRoomHalf}), wall);
    room.add(mf::box({2.0f * kRoomHalf, kRoomHeight, t}), mf::trs({0.0f, 0.5f * kRoomHeight, kRoomHalf}), wall);
    room.add(mf::box({t, kRoomHeight, 2.0f * kRoomHalf}), mf::trs({-kRoomHalf, 0.5f * kRoomHeight, 0.0f}), wall);
    room.add(mf::box({t, kRoomHeight, 2.0f * kRoomHalf}), mf::trs({kRoomHalf, 0.5f * kRoomHeight, 0.0f}), wall);
    room.add(mf::box({2.0f * kRoomHalf, t, 2.0f * kRoomHalf}), mf::trs({0.0f, kRoomHeight, 0.0f}), wall * 0.7f);
    // A painted stripe along the walls and a tool bench, so the room reads as a workshop.
    room.add(mf::box({2.0f * kRoomHalf, 0.35f, 0.05f}), mf::trs({0.0f, 1.1f, -kRoomHalf + 0.12f}), accent);
    // The stripe's centre is 0.12 m in from the wall's centre line: it spans 7.905 to 7.855 m from
    // the middle of the room, so its back sinks just into the wall's face at 7.9 and its front
    // stands proud of it.
    room.add(mf::box({0.05f, 0.35f, 2.0f * kRoomHalf}), mf::trs({-kRoomHalf + 0.12f, 1.1f, 0.0f}), accent);
    room.add(mf::box({3.0f, 0.9f, 0.8f}), mf::trs({-4.0f, 0.45f, -kRoomHalf + 0.6f}), vec4{0.2f, 0.2f, 0.22f, 1.0f});
    room.add(mf::box({0.9f, 1.8f, 0.5f}), mf::trs({-6.5f, 0.9f, -kRoomHalf + 0.4f}), vec4{0.6f, 0.08f, 0.08f, 1.0f});
    meshNode(world, "Room", set, room);

    // The turntable and the rider's stand.
    mf::MeshBuilder table;
    // Centred at half its height, so the cylinder runs from the floor to exactly kTurntableTop.
    table.add(mf::cylinder(1.9f, kTurntableTop, 40), mf::trs({0.0f, 0.5f * kTurntableTop, 0.0f}),
              vec4{0.14f, 0.14f, 0.16f, 1.0f});
    // 5 cm wider than the turntable but only 4 cm high, so it shows as a coloured ring round the
    // foot.
    table.add(mf::cylinder(1.95f, 0.04f, 40), mf::trs({0.0f, 0.02f, 0.0f}), accent);
    // The stand's top is 0.1 m above the floor; addRider lifts the rider's bike by the same
    // amount.
    table.add(mf::cylinder(1.3f, 0.1f, 32), mf::trs(kStandAt + vec3(0.0f, 0.05f, 0.0f)),
              vec4{0.18f, 0.18f, 0.2f, 1.0f});
    engine::Material metal;
    metal.specular = 0.7f;
    meshNode(world, "Turntable", set, table, metal);

    // Positions are in the set's frame, so the lights move with the room.
    const auto light = [&](const char* name, vec3 at, vec3 colour, float intensity, float range) {
        engine::Node* n = world.createNode(name, set);
        n->setLocalPosition(at);
        auto* l = n->addComponent<engine::Light>(engine::LightType::Point);
        l->color = colour;
        l->intensity = intensity;
        l->range = range;
    };
    light("TurntableLight", {0.0f, 3.6f, 0.6f}, {1.0f, 0.95f, 0.85f}, 2.6f, 10.0f);
    light("StandLight", kStandAt + vec3(0.6f, 3.0f, 1.2f), {1.0f, 0.9f, 0.8f}, 1.8f, 8.0f);
    light("RoomLight", {-3.5f, 4.0f, 3.5f}, {0.8f, 0.85f, 1.0f}, 1.2f, 12.0f);
}

// A display model: the race bike's meshes on plain nodes, with no body or collider.
BikeNodes displayBike(engine::World& world, const BikeEntry& entry, engine::Node* parent) {
    // The wheels hang under the axles, and the axles and handlebar under the main body. The whole
    // tree has to exist before addBikeVisuals, which receives these nodes.
    BikeNodes n;
    n.root = world.createNode(entry.name, parent);
    n.mainBody = world.createNode("MainBody", n.root);
    // The bike faces +z with its origin midway between the axles: a wheelbase of 1.4 m puts the
    // axles at z = 0.7 and -0.7, and the handlebar at 0.7 - 0.25 = 0.45.
    const float half = 0.5f * entry.wheelbase;
    n.handlebar = world.createNode("Handlebar", n.mainBody);
    n.handlebar->setLocalPosition({0.0f, entry.look.handlebarHeight, half - 0.25f});
    n.handlebar->setLocalRotation(engine::rotation::euler(-25.0f, 0.0f, 0.0f));  // the fork's rake
    const float axle = bikeAxleHeight(entry);
    n.axleFront = world.createNode("AxleFront", n.mainBody);
    n.axleFront->setLocalPosition({0.0f, axle, half});
    n.axleBack = world.createNode("AxleBack", n.mainBody);
    n.axleBack->setLocalPosition({0.0f, axle, -half});
    n.wheelFront = world.createNode("WheelFront", n.axleFront);
    n.wheelBack = world.createNode("WheelBack", n.axleBack);
    addBikeVisuals(world, n, entry, bikeGeometry(entry));
    return n;
}

// Makes a camera pose as a child of the bike, so it turns with the bike and keeps the same part in
// view. Position and lookAt are both in the bike's frame and must differ, as their difference is
// the view direction.
engine::Node* viewpoint(engine::World& world, const char* name, engine::Node* bike, const GarageViewDef& def) {
    engine::Node* n = world.createNode(name, bike);
    n->setLocalPosition(def.position);
    n->setLocalRotation(engine::rotation::lookRotation(def.lookAt - def.position));
    return n;
}

// Turns a display bike into one for sale: it spins, and its Garage_Bike_Stats holds the name,
// prices, PF keys and viewpoints from the garage data. Each bike gets the same spot on the
// turntable, so showing one at a time is up to the code that uses the list.
engine::Node* garageBike(engine::World& world, const BikeEntry& entry, const GarageBikeDef& def, float turnRate,
                         engine::Node* parent) {
    engine::Node* root = displayBike(world, entry, parent).root;
    root->setLocalPosition({0.0f, kTurntableTop, 0.0f});
    auto* turn = root->addComponent<engine::ConstantRotation>();
    turn->degreesPerSecond = turnRate;
    auto* stats = root->addComponent<Garage_Bike_Stats>();
    stats->bikeName = def.bikeName;
    Garage_Bike_Stats::StatsAndPrices& p = stats->Prices_Upgrades;
    p.unlockPrice = def.unlockPrice;
    p.bikeLockPF = def.bikeLockPF;
    p.engineUGPF = def.engineUGPF;
    p.brakesUGPF = def.brakesUGPF;
    p.tyresUGPF = def.tyresUGPF;
    p.baseUpgradePrice = def.baseUpgradePrice;
    p.firstUpgradePrice = def.firstUpgradePrice;
    p.secondUpgradePrice = def.secondUpgradePrice;
    stats->engineView = viewpoint(world, "EngineView", root, def.engineView);
    stats->tyreView = viewpoint(world, "TyreView", root, def.tyreView);
    stats->handlingView = viewpoint(world, "HandlingView", root, def.handlingView);
    return root;
}

// Builds the path from the bone upwards, putting each parent in front: a Head under a Spine under
// root gives "Head", then "Spine/Head". The root's own name is left out, and n == root gives an
// empty path.
std::string pathBelow(const engine::Node* n, const engine::Node* root) {
    std::string path;
    for (; n && n != root; n = n->parent()) path = path.empty() ? n->name() : n->name() + "/" + path;
    return path;
}

// Euler angles of q moved by whole turns to lie nearest `near`, so keys blend the short way.
vec3 eulerNear(const glm::quat& q, const vec3& near) {
    // With e = 350 and near = 10, 340 / 360 rounds to 1 and the result is -10, which is 20 degrees
    // from near instead of 340. Each axis is handled by itself and ends at most half a turn away.
    vec3 e = engine::rotation::eulerAngles(q);
    for (int i = 0; i < 3; ++i) e[i] -= 360.0f * std::round((e[i] - near[i]) / 360.0f);
    return e;
}

// One bone's turn in an idle: about an axis of its parent's frame, in degrees.
struct BoneTurn {
    const engine::Node* bone;
    vec3 axis;
    float degrees;
};

// The garage rider's idles: from rest ("No_Animation", a short pause) the int parameter
// "RiderAnimation" picks one of six, each of which plays once and comes back to rest.
std::shared_ptr<const engine::AnimatorController> idleController(const RiderFigure& f) {
    // Every clip keys these four bones, the rest clip included, so a bone that an idle does not
    // turn is still written at its rest angles. The rest pose is read from the figure as it stands
    // now, so the figure must be fully posed before this runs.
    const std::vector<const engine::Node*> bones = {f.spine, f.head, f.upperArms[0], f.upperArms[1]};
    // Each idle holds its turns between 0.6 s and 1.8 s; a nod swings twice.
    const auto clip = [&](const std::string& name, const std::vector<BoneTurn>& turns, bool nod = false) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        c->length = turns.empty() ? 1.5f : 2.4f;
        for (const engine::Node* b : bones) {
            const vec3 rest = engine::rotation::eulerAngles(b->localRotation());
            glm::quat turned = b->localRotation();
            // Multiplying from the left turns the bone about its parent's axes. Several turns of
            // one bone would add up in list order; with none, the held pose equals the rest pose.
            for (const BoneTurn& t : turns)
                if (t.bone == b) turned = glm::normalize(engine::rotation::angleAxis(t.degrees, t.axis) * turned);
            auto& track = c->addTrack(pathBelow(b, f.root), engine::AnimatedProperty::LocalEulerAngles,
                                      engine::Interpolation::Smooth);
            track.key(0.0f, rest);
            if (turns.empty()) continue;
            const vec3 held = eulerNear(turned, rest);
            if (nod) {
                // A nod goes down at 0.5 s, up at 0.9 s, down again at 1.3 s, and eases back to
                // rest by 2.4 s.
                track.key(0.5f, held).key(0.9f, rest).key(1.3f, held);
            } else {
                track.key(0.6f, held).key(1.8f, held);
            }
            // Ending in the rest pose lets the blend back to "No_Animation" start without a jump.
            track.key(2.4f, rest);
        }
        return c;
    };
    const vec3 up{0.0f, 1.0f, 0.0f}, side{1.0f, 0.0f, 0.0f}, ahead{0.0f, 0.0f, 1.0f};
    const std::vector<std::vector<BoneTurn>> idles = {
        {{f.head, up, 40.0f}},                                   // looks left
        {{f.head, up, -40.0f}},                                  // looks right
        {{f.spine, side, -12.0f}, {f.head, side, -15.0f}},       // straightens his back
        {{f.upperArms[1], ahead, 55.0f}, {f.head, up, -20.0f}},  // waves
        {{f.head, side, 18.0f}},                                 // nods
        {{f.head, side, 25.0f}, {f.spine, side, 6.0f}},          // looks down at the clocks
    };
    auto c = std::make_shared<engine::AnimatorController>();
    c->addParameter("RiderAnimation", engine::ParameterType::Int);
    c->addState("No_Animation", clip("No_Animation", {}));
    c->defaultState = "No_Animation";
    for (std::size_t k = 0; k < idles.size(); ++k) {
        const std::string name = "Idle_" + std::to_string(k);
        // By index: adding states moves them.
        auto& in = c->states.front().addTransition(name).when("RiderAnimation", engine::ConditionMode::Equals,
                                                              static_cast<float>(k));
        // These settings are made before addState below, which moves the states and could leave
        // this reference stale.
        in.hasExitTime = true;
        in.duration = 0.2f;
        // The 4 is the position of the nod in the idles list, so it must change if that list is
        // reordered. The position is also the "RiderAnimation" value that picks the idle.
        engine::AnimatorState& s = c->addState(name, clip(name, idles[k], k == 4));
        // No condition is set on the way back, so reaching the end of the clip is enough.
        auto& out = s.addTransition("No_Animation");
        out.hasExitTime = true;
        out.duration = 0.2f;
    }
    return c;
}

// The stand's bike comes first because the rider is built onto its main body. The animator sits on
// figure.root, the node from which the clips' bone paths are counted.
void addRider(engine::World& world, const BikeEntry& entry, engine::Node* set, GarageSetBuild& out) {
    engine::Node* stand = world.createNode("RiderStand", set);
    stand->setLocalPosition(kStandAt + vec3(0.0f, 0.1f, 0.0f));
    stand->setLocalRotation(engine::rotation::euler(0.0f, kStandYaw, 0.0f));
    const BikeNodes bike = displayBike(world, entry, stand);
    const RiderFigure figure = buildRiderFigure(world, bike.mainBody, bikeGeometry(entry), riderSkin(0));
    auto* animator = figure.root->addComponent<engine::Animator>();
    animator->setController(idleController(figure));
    out.riderIdles = figure.root->addComponent<Rider_Idles_Garage>();
    out.riderIdles->thisAnima = animator;
    // Stays null when the figure has no suit node.
    out.riderSuit = figure.suit ? figure.suit->getComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

// Builds the set under garageOBJ, so it shows and hides with the garage. Without any bike in the
// catalog the rider is left out too, and his entries in the result keep their defaults.
GarageSetBuild buildGarageSet(engine::World& world, const GameData& data, engine::Node* garageOBJ) {
    GarageSetBuild out;
    out.set = world.createNode("GarageSet", garageOBJ);
    out.set->setPosition(kGarageOrigin);
    addRoom(world, out.set);

    engine::Node* bikes = world.createNode("Bikes", out.set);
    // Catalog bikes and garage entries are paired by index, so both lists must be in the same
    // order. The shorter one decides: five bikes and three garage entries give three bikes.
    for (std::size_t i = 0; i < data.bikes.bikes.size() && i < data.garage.bikes.size(); ++i)
        out.bikes.push_back(
            garageBike(world, data.bikes.bikes[i], data.garage.bikes[i], data.garage.turntableSpeed, bikes));
    if (!data.bikes.bikes.empty()) addRider(world, data.bikes.bikes.front(), out.set, out);

    out.riderView = world.createNode("RiderViewPoint", out.set);
    out.riderView->setLocalPosition(kRiderViewAt);
    out.riderView->setLocalRotation(engine::rotation::lookRotation(kRiderViewLook - kRiderViewAt));

    // Its own camera, drawn over the menu's while the garage is shown.
    engine::Node* cam = world.createNode("GarageCamera", garageOBJ);
    // The camera is not a child of the set, so the origin is added here: it stands at x = 400 +
    // 1.5 = 401.5. The direction needs no origin, because the set is moved but not turned.
    cam->setPosition(kGarageOrigin + kOverviewAt);
    cam->setRotation(engine::rotation::lookRotation(kOverviewLook - kOverviewAt));
    out.camera = cam->addComponent<engine::Camera>();
    out.camera->depth = kGarageCameraDepth;
    out.camera->fieldOfView = 50.0f;
    // Clearing to a solid colour covers the picture the menu camera has drawn before it.
    out.camera->clear = engine::CameraClear::SolidColor;
    out.camera->clearColor = {0.05f, 0.05f, 0.06f, 1.0f};
    // The close-ups are about 1.3 m from the part they show.
    out.camera->focusDistance = 1.3f;
    out.camera->focusRange = 0.8f;
    return out;
}

}  // namespace content
