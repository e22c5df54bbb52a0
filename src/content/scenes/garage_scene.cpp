#include "content/scenes/garage_scene.h"

#include "career/garage_manager.h"
#include "career/level_manager.h"
#include "content/scenes/garage_parts.h"
#include "content/visuals/rider_figure.h"
#include "engine/animation/animator.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace content {
namespace {

// Answers the closing animation's last event by taking the garage off the screen.
class GarageHider : public engine::Component {
public:
    GarageHider() {
        registerInvokable(kHideGarageEvent, [this] { node().setActive(false); });
    }
};

}  // namespace

GarageSet buildGarage(engine::World& world, const GameData& data, engine::Node* canvas, engine::Node* managerNode) {
    GarageSet out;
    if (!canvas || !managerNode) {
        engine::log::error("buildGarage: no ", canvas ? "manager node" : "canvas", "; the menu has no garage");
        return out;
    }
    engine::Node* garageOBJ = world.createNode("garageOBJ", canvas);
    garageOBJ->setActive(false);
    garageOBJ->addComponent<GarageHider>();
    // The garage's animator sits on the canvas, above garageOBJ (so it still runs when the
    // closing switches garageOBJ off) and above the main menu's panel, which the garage's
    // entrance slides aside.
    auto* animator = canvas->addComponent<engine::Animator>();
    addGarageAnimations(*animator, *garageOBJ, canvas->find(kMainMenuPanel), data.layouts.garage);

    auto* garage = managerNode->addComponent<Garage_Manager>();
    garage->garageOBJ = garageOBJ;
    garage->garageAnime = animator;

    const GarageSetBuild set = buildGarageSet(world, data, garageOBJ);
    for (engine::Node* bike : set.bikes) garage->allBikes.emplace_back(bike);
    for (int k = 0; k < kRiderSkinCount; ++k) garage->allRiders.push_back(riderSkinMaterial(k));
    garage->riderCosts = data.garage.riderCosts;
    garage->riderUnlockPPs = data.garage.riderUnlockPPs;
    garage->riderRen = set.riderSuit;
    garage->rig = set.riderIdles;
    garage->theCam = set.camera;
    garage->characterSelectionCamPos = set.riderView;

    buildGarageScreens(world, garageOBJ, *garage, data.layouts.garage);
    buildLevelScreen(world, data, canvas, *garage);

    out.garageOBJ = garageOBJ;
    out.garageAnime = animator;
    out.levelSelectionInterface = garage->levelSelectionInterface.get();
    return out;
}

}  // namespace content
