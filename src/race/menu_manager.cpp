/*
 * Sets up a race and starts it. awake() applies the saved sound and control settings, start()
 * takes the bike, skin and level from Player_DB or, without one, shows the level list, and
 * ChooseLevel() places riders and launches the countdown routine. Its end calls BeginMatch(),
 * which gives the player and the opponents control. Between frames the state lives in the members:
 * update() animates the digit while the countdown has incSize set, and stops the clock under an
 * advert. Scene references are weak and mostly checked before use, so a scene lacking some of them
 * still runs.
 */
#include "race/menu_manager.h"

#include <algorithm>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ai/ai_movement.h"
#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "bike/player_bike_input.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/host_bridge.h"
#include "platform/key_value_store.h"
#include "race/player_position.h"
#include "race/rank_manager.h"
#include "race/starting_effect.h"

namespace {

constexpr std::string_view kSoundKey = "Last_SND";
constexpr std::string_view kControlKey = "Last_CTRL";
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGrey{0.294f, 0.294f, 0.294f, 1.0f};
constexpr float kCountdownMinAlpha = 0.6f;  // the countdown digit's faintest

struct PedalLayout {
    glm::vec2 racePosition, raceSize, brakePosition, brakeSize;
};
// Canvas units; the tilt layout frees the left of the screen, where the steering buttons sit
// in touch mode.
constexpr PedalLayout kTouchLayout{{-84.0f, 104.25f}, {167.0f, 208.0f}, {-254.0f, 104.25f}, {187.0f, 208.5f}};
constexpr PedalLayout kTiltLayout{{-136.0f, 129.0f}, {266.0f, 251.0f}, {-1149.0f, 130.25f}, {257.0f, 264.5f}};

void setActive(const engine::Weak<engine::Node>& node, bool active) {
    if (engine::Node* n = node.get()) n->setActive(active);
}

// The panel is the parent of the text's node, so switching it also hides whatever else sits
// beneath it.
engine::Node* countdownPanel(const engine::Weak<engine::Text>& text) { return text ? text->node().parent() : nullptr; }

void setTextId(const engine::Weak<engine::Text>& text, const char* id, engine::TextArgs args = {}) {
    if (engine::Text* t = text.get()) t->setTextId(id, std::move(args));
}

}  // namespace

platform::KeyValueStore* Menu_Manager::store() const {
    auto* kv = world().services().get<platform::KeyValueStore>();
    if (!kv && !missingStoreLogged_) {
        missingStoreLogged_ = true;
        engine::log::error("Menu_Manager: no key-value store; settings and results are not saved");
    }
    return kv;
}

// Without a store this gives 0, which the settings here read as sound on and touch controls.
int32_t Menu_Manager::readInt(std::string_view key) const {
    auto* kv = store();
    return kv ? kv->getInt(key) : 0;
}

void Menu_Manager::writeInt(std::string_view key, int32_t value) {
    if (auto* kv = store()) kv->setInt(key, value);
}

engine::Camera* Menu_Manager::raceCamera() const {
    return theBikeCam ? theBikeCam->node().getComponent<engine::Camera>() : nullptr;
}

void Menu_Manager::setListenerVolume(float gain) {
    // Headless worlds and tests may run without audio.
    if (auto* audio = engine::AudioSystem::of(world())) audio->setListenerGain(gain);
}

void Menu_Manager::awake() {
    // The sound setting is stored inverted: 0 means on, and other values mean off.
    soundOn = readInt(kSoundKey) == 0;
    setListenerVolume(soundOn ? 1.0f : 0.0f);
    setTextId(soundStatusText, soundOn ? "settings.on" : "settings.off");

    // The start camera effect sits on the same node as the bike camera. start() fills its points,
    // so it has to be found here, and it stays disabled until ChooseLevel().
    camSE.reset(theBikeCam ? theBikeCam->node().getComponent<Starting_Effect>() : nullptr);

    // SetControlsTo() refuses a value other than 0 or 1 and returns early, so the two calls before
    // it decide the layout in that case: a stored 7 gets the tilt pedals and hides the steering
    // buttons.
    const int32_t controls = readInt(kControlKey);
    setActive(noTiltControls, controls == 0);
    applyPedalLayout(controls != 0);
    SetControlsTo(controls);

    if (camSE) camSE->setEnabled(false);
    setActive(bikeUI, false);
    time().timeScale = 1.0f;

    noTimesFirst = readInt("PL_FIRST");
    noRacesWithoutCrashing = readInt("PL_NO_CRASH");
}

void Menu_Manager::start() {
    // A Player_DB that lives in another world is treated as none, and this race then falls back to
    // customBikeChoice and the level list.
    Player_DB* db = Player_DB::_Instance();
    if (db && &db->world() != &world()) db = nullptr;
    theDB.reset(db);
    if (db) {
        // Copied before useTrialRide(), which may change db->bikeChoice. With trial bike 3 and
        // owned bike 1, this race keeps 3 here while the database goes back to 1.
        bikeChoice = db->bikeChoice;
        skinChoice = db->skinChoice;
        useTrialRide(*db);
    } else {
        bikeChoice = customBikeChoice;
        skinChoice = 0;
    }

    if (engine::Node* panel = countdownPanel(countDownText)) panel->setActive(false);
    setActive(RewardedSaveScreen, false);
    setActive(trialBikePurchasePrompt, false);

    // All bikes begin hidden and without control. ChooseLevel() shows the chosen one and
    // BeginMatch() gives it control.
    for (const auto& bike : playerBikes) {
        if (!bike) continue;
        bike->node().setActive(false);
        bike->activeControl = false;
    }

    setActive(gameOverScreen, false);
    if (theBikeCam) theBikeCam->setEnabled(false);

    if (bikeChoice >= 0 && static_cast<std::size_t>(bikeChoice) < playerBikes.size() && camSE) {
        if (BikeControl* bike = playerBikes[static_cast<std::size_t>(bikeChoice)].get()) {
            if (engine::Node* points = bike->node().find("Cam_Points")) {
                // Entries past the bike's points keep the scene's values; a short array grows
                // rather than losing points.
                if (camSE->allPoints.size() < points->childCount()) camSE->allPoints.resize(points->childCount());
                // With 3 points on the bike and 5 entries in the effect, entries 0 to 2 are
                // replaced and 3 and 4 stay.
                for (std::size_t c = 0; c < points->childCount(); ++c) camSE->allPoints[c].reset(points->child(c));
            }
        }
    }

    for (const auto& level : allLevels)
        for (const auto& opponent : level.opponents) setActive(opponent, false);

    fontColor = kWhite;

    // Comes last because ChooseLevel() switches on the bike, the opponents and the camera effect
    // that the steps above switch off, and starts the countdown at once.
    if (db)
        ChooseLevel(db->levelChoice);
    else
        setActive(levelSelectionScreen, true);
}

void Menu_Manager::useTrialRide(Player_DB& db) {
    Info_Prompter* prompter = Info_Prompter::_instance.get();
    // The trial is spent only if the trial bike is still the chosen one; picking another bike
    // leaves it unused.
    if (!prompter || !prompter->bikeTrialUsed || prompter->trialBikeIndex != db.bikeChoice) return;
    // This race is the bike's one trial ride: it is spent now, and a replay or the next race
    // rides the last bike the player owns.
    if (!prompter->trialLockKey.empty()) writeInt(Info_Prompter::trialRideKey(prompter->trialLockKey), 1);
    db.bikeChoice = prompter->originalBikeIndex;
    engine::log::info("Menu_Manager: trial ride on bike ", bikeChoice, "; later races ride bike ",
                      prompter->originalBikeIndex);
}

bool Menu_Manager::levelInTable(int32_t level) const {
    return level >= 0 && static_cast<std::size_t>(level) < allLevels.size();
}

void Menu_Manager::ChooseLevel(int i) {
    if (!levelInTable(i)) {
        engine::log::error("Menu_Manager: no level ", i, " in a table of ", allLevels.size(), "; race not set up");
        return;
    }
    const levels& level = allLevels[static_cast<std::size_t>(i)];
    // All obstacles go off before the chosen set goes on, so a node shared by two levels ends up
    // on.
    for (const auto& l : allLevels) setActive(l.obstacles, false);
    setActive(level.obstacles, true);

    currentLevelIndex = i;
    setActive(levelSelectionScreen, false);
    // Odd levels are checkpoint races: level 3 sets the flag, while level 4 leaves it as it was.
    if (i % 2 == 1) checkPointRace = true;

    if (bikeChoice < 0 || static_cast<std::size_t>(bikeChoice) >= playerBikes.size()) {
        // A stale choice from an older bike list must not leave the race without a bike.
        engine::log::error("Menu_Manager: no race bike ", bikeChoice, " of ", playerBikes.size(), "; riding bike 0");
        bikeChoice = 0;
    }
    // With an empty bike list even index 0 is out of range, so the reference stays empty. The
    // level is still set up and the countdown runs without a player's bike.
    thePlayerBike =
        playerBikes.empty() ? engine::Weak<BikeControl>{} : playerBikes[static_cast<std::size_t>(bikeChoice)];
    BikeControl* bike = thePlayerBike.get();
    if (bike) {
        if (auto* position = bike->node().getComponent<playerPosition>()) {
            // Set before the bike's node is made active below, because AutopilotHandover::onEnable
            // copies these indices to its driver.
            position->startIndex = level.startPoint;
            position->endIndex = level.endPoint;
            position->InitializeValues();
        }
        // The rider's mesh is looked up by node name under the parent of bikerMan. If the model
        // has no such node, playerRenderer stays empty and no skin is applied.
        engine::Node* rider = bike->bikeSetting.bikerMan.get();
        engine::Node* body = rider && rider->parent() ? rider->parent()->findDeep("polySurface14") : nullptr;
        playerRenderer.reset(body ? body->getComponent<engine::MeshRenderer>() : nullptr);

        bike->node().setActive(true);
        if (playerRenderer && skinChoice >= 0 && static_cast<std::size_t>(skinChoice) < playerSkins.size())
            playerRenderer->material = playerSkins[static_cast<std::size_t>(skinChoice)];
        else if (playerRenderer)
            engine::log::warning("Menu_Manager: no rider skin ", skinChoice, "; the rider keeps its look");
    } else {
        engine::log::error("Menu_Manager: no race bike to ride");
    }

    if (camSE) camSE->setEnabled(true);

    for (const auto& opponentNode : level.opponents) {
        engine::Node* n = opponentNode.get();
        if (!n) continue;
        if (auto* ai = n->getComponent<AI_Movement>()) {
            ai->startIndex = level.startPoint;
            ai->endIndex = level.endPoint;
            // Opponents are visible during the countdown but held back until BeginMatch() sets
            // this flag.
            ai->startRacing = false;
        }
        n->setActive(true);
    }

    startRoutine(StartCountDown(i));
}

void Menu_Manager::EnableLevelSelection(bool flag) { setActive(levelSelectionScreen, flag); }

// Runs across frames: a second each for 3, 2 and 1, then BeginMatch() at "GO!", and half a second
// later the bike camera takes over and the panel goes away. The level index is passed through so
// that BeginMatch() releases that level's opponents.
engine::Routine Menu_Manager::StartCountDown(int i) {
    // An advert asked for on the way here (the level list's interstitial) is shown before the
    // race, never over its countdown.
    while (platform::hostAdvertCoversGame()) co_await engine::nextFrame();
    engine::Node* panel = countdownPanel(countDownText);
    // Putting the scale back to 1 restarts the growth in update(), which stops once the digit
    // reaches 2.
    auto showNumber = [this](const char* text) {
        if (engine::Text* t = countDownText.get()) {
            t->node().setLocalScale(glm::vec3(1.0f));
            t->setText(text);
        }
    };
    auto showGo = [this] {
        if (engine::Text* t = countDownText.get()) {
            t->node().setLocalScale(glm::vec3(1.0f));
            t->setTextId("race.go");
        }
    };

    if (panel) panel->setActive(true);
    setTextId(typeOfRaceText, checkPointRace ? "race.checkpoint_rules" : "race.sprint_rules");
    if (engine::Text* t = countDownText.get()) {
        t->node().setActive(true);
        t->setText("3");
    }
    incSize = true;
    co_await engine::WaitForSeconds{1.0f};

    // Moves the start camera effect on to its next point, once for "2" and once for "1".
    if (camSE) camSE->currentIndex += 1;
    showNumber("2");
    co_await engine::WaitForSeconds{1.0f};

    if (camSE) camSE->currentIndex += 1;
    showNumber("1");
    co_await engine::WaitForSeconds{1.0f};

    if (camSE) camSE->setEnabled(false);
    showGo();
    BeginMatch(i);
    co_await engine::WaitForSeconds{0.5f};

    // BeginMatch() has already given this camera its target. Enabled any earlier, it would run
    // beside the start effect, which was switched off at "GO!".
    if (theBikeCam) {
        theBikeCam->setEnabled(true);
        theBikeCam->doSmoothFollow = true;
    }
    if (panel) panel->setActive(false);
    incSize = false;
}

void Menu_Manager::BeginMatch(int i) {
    setActive(bikeUI, true);
    if (levelInTable(i))
        for (const auto& opponentNode : allLevels[static_cast<std::size_t>(i)].opponents)
            if (engine::Node* n = opponentNode.get())
                if (auto* ai = n->getComponent<AI_Movement>()) ai->startRacing = true;

    // Read again because the player may have changed it during the countdown: until hasBegun is
    // set, SetControlsTo() stores the choice but does not pass it to the bike's input.
    const int32_t controls = readInt(kControlKey);
    BikeControl* bike = thePlayerBike.get();
    if (bike) {
        bike->activeControl = true;
        if (auto* hands = bike->getComponent<PlayerBikeInput>()) hands->tiltControls = controls != 0;
    }
    if (BikeCamera* cam = theBikeCam.get(); cam && bike) {
        cam->target.reset(&bike->node());
        cam->cameraSwitchView = bike->bikeSetting.cameraSwitchView;
        cam->FindBiker();
    }
    SetControlsTo(controls);
    if (auto* rank = getComponent<Rank_Manager>()) rank->InitializeScoreboard();
    startRoutine(IncreaseSmoothSpeed());
    // From here on SetControlsTo() changes the bike's input directly.
    hasBegun = true;
}

// Started at "GO!", this ends smooth following after one second. The bike camera is only enabled
// half a second in, so it follows smoothly for about the remaining half.
engine::Routine Menu_Manager::IncreaseSmoothSpeed() {
    co_await engine::WaitForSeconds{1.0f};
    if (theBikeCam) theBikeCam->doSmoothFollow = false;
}

void Menu_Manager::applyPedalLayout(bool tilt) {
    const PedalLayout& layout = tilt ? kTiltLayout : kTouchLayout;
    if (engine::RectTransform* race = raceBTN.get()) {
        race->setAnchoredPosition(layout.racePosition);
        race->sizeDelta = layout.raceSize;
    }
    if (engine::RectTransform* brake = brakeBTN.get()) {
        brake->setAnchoredPosition(layout.brakePosition);
        brake->sizeDelta = layout.brakeSize;
    }
}

void Menu_Manager::SetControlsTo(int i) {
    // Checked before it is stored: a bad value must not be the next start's setting.
    if (i != 0 && i != 1) {
        engine::log::error("Menu_Manager: controls ", i, " are neither touch (0) nor tilt (1); the setting is kept");
        return;
    }
    writeInt(kControlKey, i);
    const bool tilt = i == 1;
    // Before the race begins there is nothing to update here; BeginMatch() passes the stored
    // setting on.
    if (PlayerBikeInput* hands = hasBegun && thePlayerBike ? thePlayerBike->getComponent<PlayerBikeInput>() : nullptr)
        hands->tiltControls = tilt;
    if (engine::Image* touchChoice = tchImage.get()) touchChoice->colour = tilt ? kGrey : kWhite;
    if (engine::Image* tiltChoice = tiltImage.get()) tiltChoice->colour = tilt ? kWhite : kGrey;
    setActive(noTiltControls, !tilt);
    applyPedalLayout(tilt);
}

void Menu_Manager::holdUnderAdvert() {
    // A host that draws its adverts inside the game leaves the game running under them: the
    // race holds its time (clock, countdown, riders) for as long as one covers the screen.
    const bool covered = platform::hostAdvertCoversGame();
    engine::Time& clock = time();
    // advertHold_ lets the old scale be saved only once per advert. Without it the next frame
    // would save the 0 set here, and the race would stay stopped after the advert. A scale of 1 is
    // saved, held at 0 and put back to 1; a race already at 0 returns to 0.
    if (covered && !advertHold_) {
        advertHold_ = true;
        heldTimeScale_ = clock.timeScale;
        clock.timeScale = 0.0f;
    } else if (!covered && advertHold_) {
        advertHold_ = false;
        // Whatever set the scale meanwhile (a reward's answer) wins over the held value.
        if (clock.timeScale == 0.0f) clock.timeScale = heldTimeScale_;
    }
}

void Menu_Manager::update() {
    holdUnderAdvert();
    engine::Text* text = countDownText.get();
    // Both speeds are amounts per call of update(), not per second. With a growth step of 0.05 a
    // digit takes about 20 calls from 1 to 2; with a fade step of 0.1 the alpha reaches 0.6 after
    // about 4 and stays there.
    if (incSize && text && text->node().localScale().x < 2.0f) {
        text->node().setLocalScale(text->node().localScale() + glm::vec3(countDownIncSpeed));
        // The digit fades as it grows, but never below what stays readable over the street.
        colorAlpha = std::max(colorAlpha - colorFadeSpeed, kCountdownMinAlpha);
        fontColor = {1.0f, 1.0f, 1.0f, colorAlpha};
        text->colour = fontColor;
    } else {
        // Reached when the digit is full size or no countdown runs, so the next digit starts its
        // fade from opaque.
        colorAlpha = 1.0f;
    }
    slowDownStep();
}
