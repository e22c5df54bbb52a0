/*
 * Polls the player's devices and bike once a frame and turns what it finds into pauses, rumbles
 * and HUD notes. The pause action is handled first, so the pad and stuck checks of the same frame
 * run after it. One-off events, a lost pad or a back-to-road answer, are found by comparing a
 * counter with the last value seen, for which start() takes the baseline. The bike is looked up
 * through the menu manager each frame, and a watcher returns early when something it needs is
 * absent.
 */
#include "race/race_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "bike/bike_control.h"
#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "race/menu_manager.h"

namespace {

// A node under a switched-off parent counts as hidden, and so does an empty reference.
bool shown(const engine::Weak<engine::Node>& node) { return node && node->activeInHierarchy(); }

}  // namespace

void Race_Input::start() {
    // Disconnects counted before this point are taken as seen, so they do not pause the race on
    // the first update.
    if (const engine::Input* input = world().services().get<engine::Input>())
        padDisconnectsSeen_ = input->padDisconnects();
    if (padLostText) padLostText->node().setActive(false);
    if (backToRoadText) backToRoadText->node().setActive(false);
    if (Menu_Manager* m = menu.get())
        if (const BikeControl* bike = m->thePlayerBike.get()) backToRoadAnswersSeen_ = bike->backToRoadAnswers();
    if (world().services().get<engine::PointerInput>()) showTouch(alwaysShowTouchControls);
}

void Race_Input::update() {
    pauseAction();
    watchPads();
    // Unscaled time keeps the beats and notes in real seconds while the race runs slowed.
    watchBike(time().unscaledDeltaTime());
    watchBackToRoad(time().unscaledDeltaTime());
    watchTouch();
}

void Race_Input::pauseAction() {
    engine::Input* input = world().services().get<engine::Input>();
    Menu_Manager* m = menu.get();
    if (!input || !m || !input->actionPressed(engine::Action::Pause)) return;
    // Closing comes first and returns, so one press cannot close the menu and open it again.
    if (shown(m->pauseUI)) {
        m->PauseGame(false);
        return;
    }
    // Not before "GO!", and not over the rescue or the results, which slow time themselves.
    if (m->hasBegun && !m->isPaused && !shown(m->RewardedSaveScreen) && !shown(m->gameOverScreen)) m->PauseGame(true);
}

void Race_Input::watchPads() {
    engine::Input* input = world().services().get<engine::Input>();
    Menu_Manager* m = menu.get();
    if (!input || !m) return;
    if (input->padDisconnects() != padDisconnectsSeen_) {
        // Taken over even when the race is not running, so a pad lost before "GO!" does not pause
        // it later.
        padDisconnectsSeen_ = input->padDisconnects();
        const bool running = m->hasBegun && !m->isPaused && !shown(m->RewardedSaveScreen) && !shown(m->gameOverScreen);
        if (running) m->PauseGame(true);
        // Tested apart from running, so a menu that was already open gets the message too.
        if (padLostText && shown(m->pauseUI)) padLostText->node().setActive(true);
    }
    // The message goes with the pause menu.
    if (padLostText && padLostText->node().activeSelf() && !shown(m->pauseUI)) padLostText->node().setActive(false);
    if (input->actionPressed(engine::Action::TiltRecentre)) input->recentreTilt();
}

void Race_Input::watchBike(float dt) {
    engine::Input* input = world().services().get<engine::Input>();
    Menu_Manager* m = menu.get();
    const BikeControl* bike = m ? m->thePlayerBike.get() : nullptr;
    if (!input || !bike) return;
    if (bike->crash && !wasCrashed_ && rumble) input->rumble({1.0f, 0.8f, 450});
    // Updated even with rumble off, so switching it on during a crash gives no late pulse.
    wasCrashed_ = bike->crash;
    watchGround(*bike, *input, dt);
    if (!bike->grounded) {
        airSeconds_ += dt;
        return;
    }
    // First grounded frame after a flight: 0.35 s in the air gives strength 0.42, and 2 s or more
    // gives the full 1. A crash has its own pulse above.
    if (airSeconds_ >= rumbleAirSeconds && !bike->crash && rumble) {
        // A longer flight lands harder.
        const float strength = std::min(0.3f + 0.35f * airSeconds_, 1.0f);
        input->rumble({strength, strength * 0.5f, 220});
    }
    // Cleared after short hops too, so that several of them do not add up to a jump.
    airSeconds_ = 0.0f;
}

void Race_Input::watchGround(const BikeControl& bike, engine::Input& input, float dt) {
    // In full from speed 120, as the chase view's shake; nothing below 30.
    const float share = std::clamp((bike.speed - 30.0f) / 90.0f, 0.0f, 1.0f);
    // At speed 75 the share is 0.5, so a groundRumble of 0.8 gives 0.4 and motor values of 0.14
    // and 0.06.
    const float strength = bike.crash ? 0.0f : bike.groundRumble * share;
    roughBeat_ = strength > 0.0f ? roughBeat_ + dt : roughBeatSeconds;  // the first beat at once
    if (strength <= 0.0f || !rumble || roughBeat_ < roughBeatSeconds) return;
    roughBeat_ = 0.0f;
    input.rumble({0.35f * strength, 0.15f * strength, 120});
}

void Race_Input::watchBackToRoad(float dt) {
    Menu_Manager* m = menu.get();
    const BikeControl* bike = m ? m->thePlayerBike.get() : nullptr;
    engine::Text* note = backToRoadText.get();
    if (!bike || !note) return;
    if (bike->backToRoadAnswers() != backToRoadAnswersSeen_) {
        backToRoadAnswersSeen_ = bike->backToRoadAnswers();
        using Answer = BikeControl::BackToRoadAnswer;
        switch (bike->lastBackToRoad()) {
            // With 2.1 s left the note says 3.
            case Answer::CoolingDown:
                // Whole seconds, rounded up: "in 0 s" would read as a fault.
                note->setTextId("race.back_to_road_wait",
                                {{"seconds", std::to_string(static_cast<int>(std::ceil(bike->backToRoadCooldown())))}});
                break;
            case Answer::RiderDown:
                note->setTextId("race.back_to_road_down");
                break;
            case Answer::NoRoad:
                note->setTextId("race.back_to_road_none");
                break;
            case Answer::None:
            case Answer::Done:
                // A successful return makes both a standing refusal and the stuck hint out of
                // date, so all their state is cleared at once.
                noteLeft_ = 0.0f;
                stuckFor_ = 0.0f;
                stuckHintShown_ = false;
                note->node().setActive(false);
                return;
        }
        noteLeft_ = noteSeconds;
        // The line now holds a refusal. Were the flag left set, watchStuck would take the text for
        // its own hint.
        stuckHintShown_ = false;
        note->node().setActive(true);
        return;
    }
    // Refusal and hint share one text, so the stuck check waits, its count frozen, until the
    // refusal has gone.
    if (noteLeft_ > 0.0f) {
        noteLeft_ -= dt;
        if (noteLeft_ <= 0.0f) note->node().setActive(false);
        return;
    }
    watchStuck(*bike, *note, dt);
}

void Race_Input::watchStuck(const BikeControl& bike, engine::Text& note, float dt) {
    // A new rider who drives into a wall holds the throttle and waits: nothing on the screen
    // told him that R puts the bike back on the road.
    const engine::Input* input = world().services().get<engine::Input>();
    const Menu_Manager* m = menu.get();
    const bool racing = m && m->hasBegun && !m->isPaused && !shown(m->RewardedSaveScreen) && !shown(m->gameOverScreen);
    const bool stuck = racing && input && bike.activeControl && !bike.crash && std::fabs(bike.speed) < stuckSpeed &&
                       input->actionHeld(engine::Action::Throttle);
    // Only an unbroken spell counts: letting go of the throttle for one frame starts the wait
    // again from zero.
    stuckFor_ = stuck ? stuckFor_ + dt : 0.0f;
    if (!stuck) {
        // Hides the line only when the hint put it there.
        if (stuckHintShown_) note.node().setActive(false);
        stuckHintShown_ = false;
        return;
    }
    if (stuckHintShown_ || stuckFor_ < stuckHintSeconds) return;
    const engine::ActionBinding& binding = input->bindings().of(engine::Action::BackToRoad);
    // The first key slot wins; the second serves when the first is empty.
    const engine::Key key = binding.keys[0] != engine::Key::Unknown ? binding.keys[0] : binding.keys[1];
    // The shown flag stays false here, so a key bound later is still picked up while the bike is
    // stuck.
    if (key == engine::Key::Unknown) return;  // bound to the pad only: its button has no short name here
    std::string name(engine::keyName(key));
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    note.setTextId("race.back_to_road_hint", {{"key", name}});
    note.node().setActive(true);
    stuckHintShown_ = true;
}

void Race_Input::watchTouch() {
    const engine::PointerInput* pointers = world().services().get<engine::PointerInput>();
    const engine::Input* input = world().services().get<engine::Input>();
    if (!pointers) return;
    if (alwaysShowTouchControls) {
        if (!touchShown_) showTouch(true);
        return;
    }
    for (const engine::PointerEvent& e : pointers->events())
        if (e.phase == engine::PointerPhase::Down) {
            if (!touchShown_) showTouch(true);
            // Leaves before the hide test, so a touch and a key press in the same frame keep the
            // controls on.
            return;
        }
    // A finger still resting on the screen keeps them too, even while keys are in use.
    if (touchShown_ && input && input->keysOrPadActive() && !pointers->touching()) showTouch(false);
}

// Sets flag and nodes together; callers in watchTouch test the flag first, so the nodes are
// written only on a change.
void Race_Input::showTouch(bool shownNow) {
    touchShown_ = shownNow;
    for (const engine::Weak<engine::Node>& n : touchControls)
        if (engine::Node* node = n.get()) node->setActive(shownNow);
}
