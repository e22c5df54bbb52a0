#include "race/autopilot_handover.h"

#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "race/player_position.h"

void AutopilotHandover::onEnable() {
    AI_Movement* ai = driver.get();
    const playerPosition* pp = progress.get();
    // Enabling again while driving must not reset the indices and startRacing under a driver at
    // work.
    if (!ai || !pp || driving_) return;
    ai->startIndex = pp->startIndex;
    ai->endIndex = pp->endIndex;
    ai->startRacing = false;
}

void AutopilotHandover::step() {
    BikeControl* b = bike.get();
    const playerPosition* pp = progress.get();
    if (!b || !pp || !driver) return;
    if (b->activeControl) {
        takeOver();
        return;
    }
    // release() clears driving_, so this runs once per handover.
    if (driving_ && (pp->timedOut || pp->completedRace)) release();
}

void AutopilotHandover::takeOver() {
    BikeControl* b = bike.get();
    AI_Movement* ai = driver.get();
    b->activeControl = false;
    // The driver writes the intent from now on; the player's hands come back at release.
    if (!keepIntentSource) {
        playerHands_ = b->intentSource;
        b->intentSource.reset();
    }
    ai->startRacing = true;
    driving_ = true;
}

void AutopilotHandover::release() {
    if (AI_Movement* ai = driver.get()) ai->startRacing = false;
    if (BikeControl* b = bike.get()) {
        // Without control the player's input asks for nothing, as after a player's finish.
        if (!keepIntentSource) b->intentSource = playerHands_;
        if (!b->intentSource) {
            b->intent = BikeIntent{};
            b->setThrottle(0.0f);
        }
    }
    driving_ = false;
}
