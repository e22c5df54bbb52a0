/*
 * Runs the garage as a small state machine around currentPos. Button handlers change the state and
 * clear calledOnce; update() then turns the state into a camera target, fires the arrival action
 * once and glides the camera on. Browsing goes through showBike(), which makes the shown bike's
 * record currentBike and has FillValuesForCurrentBike() redraw the panel and pass the choice to
 * theDB and theIF. Going forward leads from the overview to the rider view and then to the level
 * list, with an ownership check at both steps.
 */
#include "career/garage_manager.h"

#include <glm/geometric.hpp>

#include "engine/constant_rotation.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/time.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

// How close the camera must come to its target for the state's arrival action, metres.
constexpr float kArrivalDistance = 0.05f;

// Widgets are optional here: a reference that is not set is skipped, so callers need no checks of
// their own.
void show(const engine::Weak<engine::Node>& node, bool visible) {
    if (node) node->setActive(visible);
}

// One step round a list of `count` entries, either way, wrapping at both ends.
int wrapped(int index, int step, int count) { return ((index + step) % count + count) % count; }

}  // namespace

// The peers are looked up first because showBike() below already writes the shown bike to theDB
// and theIF and asks the offer for its price.
void Garage_Manager::start() {
    theDB = world().findObjectOfType<Player_DB>();
    theIF = world().findObjectOfType<Info_Prompter>();
    if (!offer) offer = world().findObjectOfType<Special_Offer_Manager>();
    camDOF = theCam;
    setDepthOfField(false);
    if (rig) rig->setEnabled(false);

    // On a direct return to the garage the bike last taken on to the rider view is shown again;
    // otherwise browsing starts at bike 0.
    const bool directly = theIF && theIF->goDirectlyToGarage;
    currentBikeIndex = directly ? theIF->trialBikeIndex : 0;
    if (currentBikeIndex < 0 || currentBikeIndex >= static_cast<int>(allBikes.size())) {
        engine::log::error("Garage_Manager: bike ", currentBikeIndex, " is not in the garage (", allBikes.size(),
                           " bikes); showing bike 0");
        currentBikeIndex = 0;
    }
    showBike(currentBikeIndex);

    // The camera's pose at this moment becomes the overview pose, so it has to be read before the
    // first glide moves the camera.
    if (theCam) {
        camStartPos = theCam->node().position();
        camStartRot = theCam->node().eulerAngles();
    }
    InitializeRiderLocks();
    // showBike() has just set the buy button from the bike's lock. That setting is kept only on a
    // direct return.
    if (!directly) show(buyBTN, false);
    show(purchaseWindow, false);
    show(levelSelectionInterface, false);
    engine::log::info("----press F2 for clearing all purchases!-----");
}

// The order matters: the target is set before arrival() measures the distance to it and glide()
// moves towards it. The developer keys come before the coins are read, so a cleared store shows in
// the same frame.
void Garage_Manager::update() {
    cameraStateStep();
    arrival();
    glide();
    developerKeys();
    const auto* store = world().services().get<platform::KeyValueStore>();
    // The dialogs compare prices with this copy, while a purchase reads the store again before it
    // pays.
    playerMoney = store ? store->getInt("PL_Money") : 0;
    if (coinsText) coinsText->setText(std::to_string(playerMoney));
    riderViewLocks();
    show(riderPriceUI, currentPos == kRiderView);
    refreshOwnershipTexts();
}

// Returns 0 when no bike is shown. The offer recognises its bike by the lock key, so the key is
// passed along with the full price.
int Garage_Manager::currentBikePrice() const {
    if (!currentBike) return 0;
    const auto& p = currentBike->Prices_Upgrades;
    const Special_Offer_Manager* running = offer.get();
    return running ? running->priceFor(p.bikeLockPF, p.unlockPrice) : p.unlockPrice;
}

// The flag is kept per bike under a key derived from its lock key, and 1 means ridden. An owned
// bike, or a missing store, gives false.
bool Garage_Manager::trialRideSpent() const {
    const Garage_Bike_Stats* bike = currentBike.get();
    if (!bike || !bike->lockedInitially) return false;
    const auto* store = world().services().get<platform::KeyValueStore>();
    return store && store->getInt(Info_Prompter::trialRideKey(bike->Prices_Upgrades.bikeLockPF)) == 1;
}

// Skin 0 is free and has no entry in isRiderUnlocked, so skin 1 reads entry 0 and skin 4 entry 3.
// Numbers outside 1 to 4 count as owned.
bool Garage_Manager::shownSkinOwned() const {
    const int r = currentRiderIndex;
    return r <= 0 || r > kSkinsForSale || isRiderUnlocked[static_cast<std::size_t>(r - 1)];
}

void Garage_Manager::refreshOwnershipTexts() {
    // Every frame, so the texts follow a purchase, F2 and the offer's end at once.
    const char* note = nullptr;  // a text id
    if (currentPos == kRiderView) {
        if (!shownSkinOwned()) note = "garage.note_skin";
    } else if (currentPos == kOverview && currentBike && currentBike->lockedInitially) {
        note = trialRideSpent() ? "garage.note_trial_used" : "garage.note_trial";
    }
    if (engine::Text* t = ownershipText.get()) {
        if (note) t->setTextId(note);
        // Without a separate panel the text's own node is switched, so the note disappears either
        // way.
        engine::Node* panel = ownershipNote ? ownershipNote.get() : &t->node();
        panel->setActive(note != nullptr);
    }

    const int full = currentBike ? currentBike->Prices_Upgrades.unlockPrice : 0;
    const int now = currentBikePrice();
    // The offer line needs a locked bike and a price really below the full one. With a full price
    // of 3000 and a current price of 2100, the cost text reads 2100 and this line quotes 3000.
    const bool discounted = currentPos != kRiderView && currentBike && currentBike->lockedInitially && now < full;
    if (bikeTexts.bikeCostText) bikeTexts.bikeCostText->setText(std::to_string(now));
    if (engine::Text* t = offerPriceText.get()) {
        t->node().setActive(discounted);
        if (discounted) {
            const int percent = offer ? offer->discountPercent : 0;
            t->setTextId("garage.offer_price", {{"percent", std::to_string(percent)}, {"price", std::to_string(full)}});
        }
    }
}

// Sets the camera target anew every frame and hides whatever does not belong to the state. Panels
// that belong to it are shown by arrival(), once the camera is there.
void Garage_Manager::cameraStateStep() {
    // The rider viewpoint belongs to the scene, but the three close-ups belong to the shown bike,
    // so they change with currentBike.
    const auto viewOf = [this](int state) -> engine::Node* {
        if (state == kRiderView) return characterSelectionCamPos.get();
        if (!currentBike) return nullptr;
        if (state == kEngineView) return currentBike->engineView.get();
        if (state == kTyreView) return currentBike->tyreView.get();
        return currentBike->handlingView.get();
    };
    if (currentPos == kOverview) {
        show(updateUI, false);
        setDepthOfField(false);
        targetPos = camStartPos;
        targetRot = camStartRot;
        return;
    }
    if (currentPos == kRiderView) {
        show(updateUI, false);
        setDepthOfField(false);
    } else {
        show(garageUI, false);
    }
    // When a viewpoint is not set, the previous target stays and the camera keeps its course.
    if (const engine::Node* view = viewOf(currentPos)) {
        targetPos = view->position();
        targetRot = view->eulerAngles();
    }
}

// calledOnce makes this run once per state. Whoever changes currentPos must clear it, otherwise
// the panel of the new state is not shown.
void Garage_Manager::arrival() {
    if (!theCam || calledOnce) return;
    if (glm::distance(theCam->node().position(), targetPos) > kArrivalDistance) return;
    engine::log::info("Reached_Pos ", currentPos);
    calledOnce = true;
    if (currentPos == kOverview) {
        // The close-ups hid this panel, and it returns only when the camera is back at the
        // overview.
        show(garageUI, true);
    } else if (currentPos != kRiderView) {
        show(updateUI, true);
        setDepthOfField(true);
    }
}

// Each frame covers a share of the remaining distance, so the camera slows down as it nears the
// target. At lerpSpeed 5 and 0.02 s per frame the share is 0.1, and a camera 1 metre away comes
// within the arrival distance after 29 frames.
void Garage_Manager::glide() {
    if (!theCam) return;
    engine::Node& cam = theCam->node();
    // The clamp keeps a long frame from overshooting: from 0.2 s upwards at speed 5 the share is 1
    // and the camera lands on the target.
    const float t = engine::mathf::clamp01(lerpSpeed * time().deltaTime());
    cam.setPosition(engine::mathf::lerp(cam.position(), targetPos, t));
    // Angles wrap at 360, so a plain lerp from 350 to 10 degrees would turn through 340 degrees
    // instead of 20.
    const glm::vec3 from = cam.eulerAngles();
    cam.setEulerAngles({engine::mathf::lerpAngle(from.x, targetRot.x, t),
                        engine::mathf::lerpAngle(from.y, targetRot.y, t),
                        engine::mathf::lerpAngle(from.z, targetRot.z, t)});
}

void Garage_Manager::developerKeys() {
    const auto* input = world().services().get<engine::Input>();
    auto* store = world().services().get<platform::KeyValueStore>();
    if (!input || !store) return;
    if (input->getKeyDown(engine::Key::F2)) {
        engine::log::info("_____RESETTED all purchases");
        store->clearAll();
        // The shown bike keeps the levels it loaded until it is shown again.
        FillValuesForCurrentBike();
    }
    if (!currentBike) return;
    Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    // The rows hold references into the shown bike's record, so setting r.level changes the bike
    // itself although the table is const.
    const struct {
        engine::Key key;
        const char* line;
        const std::string& storeKey;
        int& level;
    } resets[] = {{engine::Key::F3, "_____RESETTED ENGINE", p.engineUGPF, p.bikeEngineLevel},
                  {engine::Key::F4, "_____RESETTED BRAKES", p.brakesUGPF, p.bikeBrakesLevel},
                  {engine::Key::F5, "_____RESETTED TYRES", p.tyresUGPF, p.bikeTyresLevel}};
    for (const auto& r : resets) {
        if (!input->getKeyDown(r.key)) continue;
        engine::log::info(r.line);
        // Store and record are both reset, because the record is not read again until the bike is
        // next shown. The refill then asks the base price for that area.
        store->setInt(r.storeKey, 0);
        r.level = 0;
        FillValuesForCurrentBike();
    }
}

// Runs every frame in the rider view, so browsing and buying need not touch these widgets
// themselves.
void Garage_Manager::riderViewLocks() {
    if (currentPos != kRiderView) return;
    const int r = currentRiderIndex;
    if (r <= 0 || r > kSkinsForSale) {
        show(lockIMG, false);
        show(riderLockIMG, false);
        show(buyBTN, false);
        if (riderPriceText) riderPriceText->setTextId("garage.rider_free");
        return;
    }
    const bool owned = isRiderUnlocked[static_cast<std::size_t>(r - 1)];
    // lockIMG is shared with the bike view and stands in here only when the rider view has no lock
    // of its own.
    show(lockIMG, !owned && !riderLockIMG);
    show(riderLockIMG, !owned);
    show(buyBTN, !owned);
    if (riderPriceText && owned)
        riderPriceText->setTextId("garage.rider_owned");
    else if (riderPriceText && r - 1 < static_cast<int>(riderCosts.size()))
        riderPriceText->setText(std::to_string(riderCosts[static_cast<std::size_t>(r - 1)]));
}

// The index must lie within allBikes. All bikes are hidden before one is activated, so no second
// bike stays on the turntable.
void Garage_Manager::showBike(int index) {
    for (const auto& bike : allBikes) show(bike, false);
    engine::Node* bike = allBikes[static_cast<std::size_t>(index)].get();
    if (!bike) {
        engine::log::error("Garage_Manager: garage bike ", index, " is gone");
        return;
    }
    bike->setActive(true);
    // currentBike must be set before the refill below, which reads everything from it.
    currentBike = bike->getComponent<Garage_Bike_Stats>();
    // Activation reloads them only while the garage set is shown; at set-up it is hidden.
    if (currentBike) currentBike->LoadLockAndLevels();
    FillValuesForCurrentBike();
}

// The same button browses skins in the rider view and bikes elsewhere. With five entries, a step
// on from entry 4 gives 5 % 5, which is 0.
void Garage_Manager::DisplayNextBike() {
    if (currentPos == kRiderView) {
        if (allRiders.empty()) return;
        currentRiderIndex = wrapped(currentRiderIndex, 1, static_cast<int>(allRiders.size()));
        if (riderRen) riderRen->material = allRiders[static_cast<std::size_t>(currentRiderIndex)];
        if (rig) rig->ForceResetAnimation();
        return;
    }
    if (allBikes.empty()) return;
    currentBikeIndex = wrapped(currentBikeIndex, 1, static_cast<int>(allBikes.size()));
    showBike(currentBikeIndex);
}

// C++ keeps the sign in a remainder, so a step back from entry 0 of five gives -1; wrapped() adds
// the count and ends at 4.
void Garage_Manager::DisplayPrevBike() {
    if (currentPos == kRiderView) {
        if (allRiders.empty()) return;
        currentRiderIndex = wrapped(currentRiderIndex, -1, static_cast<int>(allRiders.size()));
        if (riderRen) riderRen->material = allRiders[static_cast<std::size_t>(currentRiderIndex)];
        if (rig) rig->ForceResetAnimation();
        return;
    }
    if (allBikes.empty()) return;
    currentBikeIndex = wrapped(currentBikeIndex, -1, static_cast<int>(allBikes.size()));
    showBike(currentBikeIndex);
}

// The one place that brings the panel in line with currentBike. Call it after a change to the
// lock, a level or the offer, since the upgrade prices are also worked out from here.
void Garage_Manager::FillValuesForCurrentBike() {
    if (!currentBike) return;
    const Garage_Bike_Stats& bike = *currentBike;
    if (bike.lockedInitially) {
        show(lockIMG, true);
        show(buyBTN, true);
    } else {
        show(lockIMG, false);
        show(buyBTN, false);
        if (theIF) {
            // Only an owned bike is noted here and ends a trial. Showing a locked one leaves both
            // fields as they were.
            theIF->originalBikeIndex = currentBikeIndex;
            theIF->bikeTrialUsed = false;
        }
    }
    if (bikeTexts.bikeNameHeading) bikeTexts.bikeNameHeading->setText(bike.bikeName);
    if (bikeTexts.bikeCostText) bikeTexts.bikeCostText->setText(std::to_string(currentBikePrice()));
    refreshUpgradePanel();
    // Written for locked bikes too, because they can be ridden on trial.
    if (theDB) theDB->bikeChoice = currentBikeIndex;
    checkAllUpgrades();
}

// Serves two presses: the first goes from the bike to the rider view, the second from the rider
// view to the level list.
void Garage_Manager::GoNextToCharacterSelection() {
    if (currentPos == kRiderView) {
        // A skin is raced only once bought; the note in the rider view says so.
        if (!shownSkinOwned()) {
            engine::log::info("Garage_Manager: rider skin ", currentRiderIndex, " is not owned; buy it to race it");
            return;
        }
        if (theDB) theDB->skinChoice = currentRiderIndex;
        GoNextToLevelSelection();
        return;
    }
    // A bike not owned is ridden on trial once; after that it has to be bought first.
    if (trialRideSpent()) {
        // currentBike can be used unchecked here, since trialRideSpent() is true only when a bike
        // is shown.
        engine::log::info("Garage_Manager: the trial ride of ", currentBike->node().name(),
                          " has been ridden; buy it to race it");
        return;
    }
    setTurntable(false);
    currentPos = kRiderView;
    calledOnce = false;
    if (rig) rig->setEnabled(true);
    show(upgradeStatsHud, false);
    if (theIF) {
        // Stored for owned bikes as well; start() reads it when the player returns directly to the
        // garage.
        theIF->trialBikeIndex = currentBikeIndex;
        // Going on with a bike the player does not own is a trial ride: the results then
        // offer to buy it and lead back here (an owned bike cleared the flag when shown).
        const Garage_Bike_Stats* shown = currentBike.get();
        if (shown && shown->lockedInitially) {
            theIF->bikeTrialUsed = true;
            theIF->trialLockKey = shown->Prices_Upgrades.bikeLockPF;
        }
    }
}

void Garage_Manager::GoNextToLevelSelection() {
    // A "back" just before must not hide the list we are opening again.
    if (hideLevels_ != 0) stopRoutine(hideLevels_);
    hideLevels_ = 0;
    show(levelSelectionInterface, true);
    show(garageOBJ, false);
    if (levelAnime) levelAnime->play("Levels_Entry");
}

// The list stays active for 0.3 s so that its exit animation can be seen. currentPos is untouched,
// so the player is back in the rider view.
void Garage_Manager::LevelsBack() {
    if (levelAnime) levelAnime->play("Levels_Exit");
    if (hideLevels_ != 0) stopRoutine(hideLevels_);
    hideLevels_ = startRoutine(hideLevelsAfter(0.3f));
    show(garageOBJ, true);
}

engine::Routine Garage_Manager::hideLevelsAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Zero means that no hiding is pending, so later calls do not try to stop a routine that has
    // finished.
    hideLevels_ = 0;
    show(levelSelectionInterface, false);
}

void Garage_Manager::GoBack() {
    if (currentPos == kRiderView) {
        ResetCamera();
        // The rider view has been driving the lock image and the buy button, so both must be set
        // for the bike again.
        FillValuesForCurrentBike();
        show(upgradeStatsHud, true);
        return;
    }
    if (garageAnime) garageAnime->play("Menu_Garage_Closing");
    show(garageOBJ, true);
}

// Also ends a close-up once its upgrade is paid. Clearing calledOnce lets arrival() bring the
// garage panel back.
void Garage_Manager::ResetCamera() {
    currentPos = kOverview;
    setTurntable(true);
    if (rig) {
        rig->ForceResetAnimation();
        rig->setEnabled(false);
    }
    calledOnce = false;
}

void Garage_Manager::setTurntable(bool on) {
    if (!currentBike) return;
    if (auto* turn = currentBike->getComponent<engine::ConstantRotation>()) turn->setEnabled(on);
}

void Garage_Manager::setDepthOfField(bool on) {
    if (camDOF) camDOF->depthOfField = on;
}
