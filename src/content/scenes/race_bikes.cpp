/*
 * Builds the bikes the player can race, one per catalogue entry, and fits each with touch input,
 * path progress, bonus displays, upgrades, camera points and a body mesh. They all stand switched
 * off on the same start, so no two of them may be switched on together there. With the autopilot
 * wanted, the reference path first receives its speed orders, and each bike then gets a driver and
 * the handover that watches over it. The scene receives the bikes as plain pointers in garage
 * order, and their components already point at the widgets of the screen, which therefore has to
 * be built first.
 */
#include "content/scenes/race_bikes.h"

#include <algorithm>

#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "ai/ai_path.h"
#include "ai/node_speed_info.h"
#include "bike/bike_control.h"
#include "bike/kest_ui_controller.h"
#include "bike/player_bike_input.h"
#include "career/player_skill.h"
#include "content/visuals/bike_builder.h"
#include "content/loaders/level_table.h"
#include "content/screens/race_screen.h"
#include "content/scenes/rider_driver.h"
#include "content/visuals/rider_figure.h"
#include "engine/animation/animator.h"
#include "engine/node.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/rotation.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/autopilot_handover.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"

namespace content {
namespace {

namespace mf = engine::mesh_factory;

// The riding jacket over the torso, on the rider's spine so it leans and falls with it. It is
// white so the skin's material colours it.
void addBodyMesh(engine::World& world, engine::Node& bikerMan) {
    // A figure without a "Spine" node still gets its jacket, hung on the rider's own node; it then
    // follows the whole figure but not the bend of the back.
    engine::Node* spine = bikerMan.find("Spine");
    engine::Node* holder = world.createNode("polySurface14", spine ? spine : &bikerMan);
    mf::MeshBuilder jacket;
    jacket.add(mf::box({0.38f, 0.3f, 0.25f}), mf::trs({0.0f, 0.34f, 0.0f}));
    // Skin 0 is only the starting look; the same list of materials goes to the race controller as
    // its playerSkins.
    holder->addComponent<engine::MeshRenderer>(jacket.build(), riderSkinMaterials().front());
}

// The camera sweep's points, turned to look at their targets on the bike.
void addCamPoints(engine::World& world, engine::Node* root, const BikeEntry& entry,
                  const std::vector<CamPointDef>& points) {
    engine::Node* holder = world.createNode("Cam_Points", root);
    const glm::vec3 drop(0.0f, -bikeRestHeight(entry), 0.0f);  // ground frame to the root's
    for (std::size_t i = 0; i < points.size(); ++i) {
        engine::Node* p = world.createNode("Point_" + std::to_string(i), holder);
        // Points are given from the ground under the bike, while the root sits at rest height: a
        // point 1.5 m up on a bike resting at 0.5 m gets a local height of 1.0 m.
        p->setLocalPosition(points[i].position + drop);
        // Both ends of this direction are in the ground frame, so the drop cancels out and must
        // not be added here.
        p->setLocalRotation(engine::rotation::lookRotation(points[i].lookAt - points[i].position));
    }
}

// The autopilot rides the reference path, which the track builds without speed orders; it gets
// the ones of the racing line beside it (the lines share their nodes' orders), so it brakes
// for the bends the computer riders brake for.
void copySpeedOrders(const TrackBuild& track) {
    const AI_Path* from = track.racingPaths[0];
    const AI_Path* to = track.referencePath;
    if (!from || !to) return;
    // The two lines may differ in length, so the copying stops at the shorter one; with 40 and 38
    // nodes, indices 0 to 37 are looked at.
    for (int i = 0; i < std::min(from->nodeCount(), to->nodeCount()); ++i) {
        const Node_Speed_Info* order = from->nodeAt(i) ? from->nodeAt(i)->getComponent<Node_Speed_Info>() : nullptr;
        engine::Node* node = to->nodeAt(i);
        // A node that already has an order keeps it, so a second pass over the same path adds
        // nothing.
        if (!order || !node || node->getComponent<Node_Speed_Info>()) continue;
        auto* copy = node->addComponent<Node_Speed_Info>();
        copy->operation = order->operation;
        copy->breakTime = order->breakTime;
    }
}

void addAutopilot(RaceBike& bike, const TrackBuild& track, const AutopilotDef& def) {
    OpponentDef driver;
    // The autopilot uses the computer riders' driver, so its tuning is laid out as an opponent
    // with a single difficulty row, and Skill 1 goes with that row.
    difficultyVariables row;
    row.name = "autopilot";
    row.waitTime = def.waitTime;
    row.nodeFollowDistance = def.nodeFollowDistance;
    driver.difficultyLevels = {row};  // its three multipliers stay 1
    driver.Skill = 1;
    driver.Steer_Less_2 = def.Steer_Less_2;
    driver.Steer_Less_4 = def.Steer_Less_4;
    driver.Steer_Less_6 = def.Steer_Less_6;
    driver.Steer_Less_8 = def.Steer_Less_8;
    driver.Steer_Less_10 = def.Steer_Less_10;
    driver.Steer_More_10 = def.Steer_More_10;
    driver.fallDistance = def.fallDistance;
    driver.maxLeavableDist = def.maxLeavableDist;
    driver.useSpeedUp = def.useSpeedUp;
    driver.useSpeedDown = def.useSpeedDown;
    AI_Movement* ai = addDriver(*bike.root, driver, track.referencePath);
    // The driver has to wait: the player's bike is not under way yet, and the handover below holds
    // the driver to start it.
    ai->startRacing = false;
    bike.autopilot = ai;

    auto* handover = bike.root->addComponent<AutopilotHandover>();
    handover->bike = bike.control;
    handover->driver = ai;
    // Reads bike.position, so the caller must have added playerPosition before calling this.
    handover->progress = bike.position;
}

}  // namespace

std::vector<engine::Material> riderSkinMaterials() {
    std::vector<engine::Material> out;
    for (int k = 0; k < kRiderSkinCount; ++k) {
        // Skins differ in suit colour alone; the gloss is the same for each, and the index in the
        // list is the skin number.
        engine::Material m;
        m.baseColor = glm::vec4(riderSkin(k).suit, 1.0f);
        m.specular = 0.3f;
        out.push_back(m);
    }
    return out;
}

std::vector<RaceBike> buildRaceBikes(engine::World& world, const BikeCatalog& bikes, const UpgradeTables& upgrades,
                                     const TrackBuild& track, const RaceSettings& settings, const RaceScreen& screen,
                                     bool autopilot) {
    std::vector<RaceBike> out;
    engine::Node* holder = world.createNode("PlayerBikes");
    if (autopilot) copySpeedOrders(track);
    // Start 0 is the player's; the racing paths take the starts from 1 on.
    const StartPose& start = track.starts[0];
    // Only the heading of the start pose is passed on, so a tilt in the pose does not reach the
    // bike.
    const float yaw = engine::rotation::eulerAngles(start.rotation).y;
    for (std::size_t i = 0; i < bikes.bikes.size(); ++i) {
        const BikeEntry& entry = bikes.bikes[i];
        BikeBuild built = buildBike(world, entry, start.position, yaw, holder, 0);
        RaceBike bike;
        bike.root = built.root;
        bike.control = built.control;
        // Configure before the components wake: the race controller switches the chosen bike on.
        bike.root->setActive(false);
        bike.root->setTag("Player");

        BikeControl& control = *built.control;
        // Control stays off until the race hands the bike over, so held pedals cannot move it
        // during the countdown.
        control.activeControl = false;
        PlayerBikeInput& hands = attachPlayerInput(control);
        hands.fakeVerticalUp = screen.throttle;
        hands.fakeVerticalDown = screen.brake;
        hands.fakeHorizontalUp = screen.steerRight;
        hands.fakeHorizontalDown = screen.steerLeft;

        auto* pp = bike.root->addComponent<playerPosition>();
        pp->referencePath = track.referencePath;
        pp->fallHieght = settings.fallHieght;
        bike.position = pp;

        auto* pb = bike.root->addComponent<Player_Bonuses>();
        pb->airTimeObjs = screen.airTimeObjs;
        pb->airTimeText = screen.airTimeText;
        pb->maxSpeedObj = screen.maxSpeedObj;
        pb->maxSpeedText = screen.maxSpeedText;
        pb->cpTextObj = screen.cpTextObj;
        pb->cpTimeText = screen.cpTimeText;
        pb->airTIme_Animator = screen.airTimeAnimator;
        bike.bonuses = pb;

        // Before the autopilot: the driver reads the bike's top speed once the upgrades apply.
        auto* skill = bike.root->addComponent<Player_Skill>();
        skill->thisBC = built.control;
        // A bike past the end of the upgrade tables keeps Player_Skill with its own defaults
        // instead of reading beyond the list.
        if (i < upgrades.bikes.size()) configurePlayerSkill(*skill, upgrades.bikes[i]);

        addCamPoints(world, bike.root, entry, settings.camPoints);
        if (engine::Node* biker = control.bikeSetting.bikerMan.get()) addBodyMesh(world, *biker);
        // Comes after position and control are filled in, because the handover copies both
        // pointers.
        if (autopilot) addAutopilot(bike, track, settings.autopilot);
        out.push_back(bike);
    }
    return out;
}

}  // namespace content
