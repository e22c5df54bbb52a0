#include "race/menu_manager.h"

#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/player_position.h"
#include "race/rank_manager.h"

namespace {

void setActive(const engine::Weak<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->setActive(active);
}

}  // namespace

void Menu_Manager::slowDownStep() {
    engine::Camera* camera = raceCamera();
    if (!isPaused) {
        if (camera) camera->blur = false;
        return;
    }
    engine::Time& clock = time();
    if (clock.timeScale > minTimeScale) {
        // The frame time is already scaled, so the decay slows itself: the scale approaches
        // the floor geometrically and never turns negative.
        clock.timeScale -= 2.0f * clock.deltaTime();
        if (camera) camera->blur = true;
    }
}

void Menu_Manager::PauseGame(bool flag) {
    minTimeScale = 0.0f;
    if (flag) {
        time().timeScale = 0.5f;
        setListenerVolume(0.0f);
    } else {
        setListenerVolume(soundOn ? 1.0f : 0.0f);
        time().timeScale = 1.0f;
    }
    if (engine::Camera* camera = raceCamera()) camera->grayscale = flag;
    setActive(bikeUI, !flag);
    isPaused = flag;
    setActive(pauseUI, flag);
}

void Menu_Manager::finishingPause() {
    time().timeScale = 0.5f;
    minTimeScale = 0.1f;
    if (engine::Camera* camera = raceCamera()) camera->grayscale = true;
    setListenerVolume(0.0f);
    isPaused = true;
    setActive(bikeUI, false);
}

void Menu_Manager::ToggleSound() {
    const bool wasOn = soundOn;
    soundOn = !soundOn;
    // The volume itself follows at the next resume from the pause menu.
    if (engine::Text* label = soundStatusText.get()) label->setTextId(wasOn ? "settings.off" : "settings.on");
    writeInt("Last_SND", wasOn ? 1 : 0);
}

void Menu_Manager::Replay(int /*entry*/) {
    if (Player_DB* db = theDB.get()) db->cbCounterRetry += 1;
    // The trial ride is over: the next race is on an owned bike and offers nothing to buy.
    if (Info_Prompter* prompter = Info_Prompter::_instance.get()) prompter->bikeTrialUsed = false;
    world().scenes().loadScene("Main_Game");
}

// Every way out writes what survives first and loads last: a load outside a frame happens at
// once and destroys this controller with the scene.
void Menu_Manager::Home() {
    if (Player_DB* db = theDB.get()) db->showCB = false;
    world().scenes().loadScene("Main_Menu");
}

void Menu_Manager::HomePause() {
    if (Player_DB* db = theDB.get()) db->showCB = true;
    world().scenes().loadScene("Main_Menu");
}

void Menu_Manager::EnableRewardedScreen(bool flag) { setActive(RewardedSaveScreen, flag); }

void Menu_Manager::ResumeGameRewarded() {
    time().timeScale = 1.0f;
    if (auto* rank = getComponent<Rank_Manager>()) rank->RewardedRescue();
    BikeControl* bike = thePlayerBike.get();
    if (bike) {
        if (auto* position = bike->node().getComponent<playerPosition>()) position->ForcedResetPosition();
        bike->activeControl = true;
    }
    setActive(RewardedSaveScreen, false);
}

void Menu_Manager::EndGameRewarded() {
    setActive(RewardedSaveScreen, false);
    BikeControl* bike = thePlayerBike.get();
    auto* position = bike ? bike->node().getComponent<playerPosition>() : nullptr;
    if (position) {
        position->RewardedEndRace();
    } else {
        // Without the progress component nothing else would end the race.
        engine::log::error("Menu_Manager: no player progress to end the race; showing the results");
        ShowGameOverScreen();
    }
}

void Menu_Manager::ShowTrialBikePromptWindow(bool flag) { setActive(trialBikePurchasePrompt, flag); }

void Menu_Manager::ShowVideoAdWarning(bool flag) { setActive(videoAdUnavailUI, flag); }

void Menu_Manager::ConfimPurchasingTrialBike() {
    if (Info_Prompter* prompter = Info_Prompter::_instance.get()) prompter->goDirectlyToGarage = true;
    Home();
}
