/*
 * Turns a player's key presses, on-screen buttons, touch values and tilt into the bike's intent.
 * Presses that act once are latched in flags by update(), so one made in a frame without a physics
 * step still waits for the next. writeIntent() spends the flags and reads the held controls in the
 * step itself. Steering by keys, buttons or touch moves on from the value the previous step left
 * in the intent, so that record must persist between steps.
 */
#include "bike/player_bike_input.h"

#include "bike/bike_control.h"
#include "engine/input/input.h"
#include "engine/mathf.h"
#include "engine/world.h"

namespace mathf = engine::mathf;

// Reuses a PlayerBikeInput already on the node, so a repeated call keeps its buttons and mode; the
// intent source is set anew each time.
PlayerBikeInput& attachPlayerInput(BikeControl& bike) {
    PlayerBikeInput* hands = bike.getComponent<PlayerBikeInput>();
    if (!hands) hands = bike.node().addComponent<PlayerBikeInput>();
    bike.intentSource = hands;
    return *hands;
}

void PlayerBikeInput::update() {
    const engine::Input* input = world().services().get<engine::Input>();
    if (!input) return;
    if (input->actionPressed(engine::Action::RightBike)) resetAsked_ = true;
    if (input->actionPressed(engine::Action::BackToRoad)) roadAsked_ = true;
    if (input->actionPressed(engine::Action::GearUp)) gearUpAsked_ = true;
    if (input->actionPressed(engine::Action::GearDown)) gearDownAsked_ = true;
}

void PlayerBikeInput::writeIntent(const BikeControl& bike, BikeIntent& intent) {
    // Requests made while the bike had no control lapse rather than act at "GO!".
    intent.reset = resetAsked_ && bike.activeControl;
    intent.backToRoad = roadAsked_ && bike.activeControl;
    intent.gearUp = gearUpAsked_ && bike.activeControl && !bike.bikeSetting.automaticGear;
    intent.gearDown = gearDownAsked_ && bike.activeControl && !bike.bikeSetting.automaticGear;
    // Cleared with or without control, so when several steps run in one frame only the first
    // carries the press.
    resetAsked_ = roadAsked_ = gearUpAsked_ = gearDownAsked_ = false;

    if (!bike.activeControl) {
        intent.throttle = 0.0f;
        intent.steer = 0.0f;
        intent.boost = false;
        intent.handbrake = false;
        return;
    }
    if (controlMode == ControlMode::touch) {
        intent.throttle = touch.accelFwd != 0.0f ? touch.accelFwd : touch.accelBack;
        // At most 0.07 per step: from centre to full lock takes 15 steps.
        intent.steer = mathf::moveTowards(intent.steer, touch.steerAmount, 0.07f);
        intent.handbrake = touch.handbrake;
        intent.boost = touch.boost;
        return;
    }
    if (controlMode != ControlMode::simple) return;
    readSimple(bike, world().services().get<engine::Input>(), intent);
}

void PlayerBikeInput::readSimple(const BikeControl& bike, const engine::Input* input, BikeIntent& intent) const {
    intent.throttle = 0.0f;
    intent.boost = false;
    intent.handbrake = false;
    // Reset and back-to-road were already written by the caller, so they still go out after a
    // crash.
    if (bike.crash) {
        intent.steer = 0.0f;
        return;
    }
    // A missing second button of a pair reads as released rather than breaking the bike.
    const auto out = [](const engine::Weak<KestUIController>& b) { return b ? b->input : 0.0f; };
    const float horizontal = input ? input->getAxis("Horizontal") : 0.0f;
    if (horizontal != 0.0f)
        intent.steer = mathf::moveTowards(intent.steer, horizontal, 0.1f);
    else if (fakeHorizontalUp)
        intent.steer = mathf::moveTowards(intent.steer, out(fakeHorizontalUp) + out(fakeHorizontalDown), 0.1f);
    if (tiltControls) intent.steer = (input ? input->acceleration().x : 0.0f) * tiltSen;

    const float vertical = input ? input->getAxis("Vertical") : 0.0f;
    if (vertical != 0.0f)
        intent.throttle = vertical;
    else if (fakeVerticalDown)
        intent.throttle = out(fakeVerticalDown) + out(fakeVerticalUp);

    // The key acts at once; the on-screen button counts only when its ramp reaches exactly 1.
    if (input && input->getButton("Jump"))
        intent.handbrake = true;
    else if (fakeJump)
        intent.handbrake = fakeJump->input == 1.0f;

    intent.boost = input && input->actionHeld(engine::Action::Boost);
}
