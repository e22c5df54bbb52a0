#pragma once

#include "bike/bike_intent.h"
#include "bike/kest_ui_controller.h"
#include "engine/object.h"

namespace engine {
class Input;
}

// Where a player's bike takes its input from.
enum class ControlMode : int { simple = 1, touch = 2 };

// The player's hands on a bike: on the bike's node, the bike's intent source. Each physics
// step it turns the keyboard (arrows or WASD through the "Horizontal" and "Vertical" axes,
// Space for the handbrake, Shift for the boost), the on-screen pedals and the tilt into the
// bike's intent, while the race gives the bike control (BikeControl::activeControl); without
// control, or down after a crash, it asks for nothing. Key presses that act once (G rights
// the bike, R puts it back on the road, Page Up / Page Down shift a manual gearbox) are caught
// each frame and sent with the next step.
class PlayerBikeInput : public BikeIntentSource {
public:
    engine::Weak<KestUIController> fakeHorizontalUp;  // on-screen steer right
    engine::Weak<KestUIController> fakeHorizontalDown;
    engine::Weak<KestUIController> fakeVerticalUp;  // on-screen throttle
    engine::Weak<KestUIController> fakeVerticalDown;
    engine::Weak<KestUIController> fakeJump;  // on-screen handbrake
    ControlMode controlMode = ControlMode::simple;
    bool tiltControls = false;
    float tiltSen = 1.0f;

    // Touch mode: what the pedal and button entry points last set.
    struct Touch {
        float accelFwd = 0.0f;
        float accelBack = 0.0f;
        float steerAmount = 0.0f;
        bool handbrake = false;
        bool boost = false;
    } touch;

    // Asks for the righting reset with the next step (the key G, a button).
    void requestReset() { resetAsked_ = true; }
    // Asks for "back to the road" with the next step (the key R, the pad's Back).
    void requestBackToRoad() { roadAsked_ = true; }

    void writeIntent(const BikeControl& bike, BikeIntent& intent) override;
    void update() override;

private:
    void readSimple(const BikeControl& bike, const engine::Input* input, BikeIntent& intent) const;

    bool resetAsked_ = false;
    bool roadAsked_ = false;
    bool gearUpAsked_ = false;
    bool gearDownAsked_ = false;
};

// Puts the player's hands on a bike: adds a PlayerBikeInput to its node and makes it the
// bike's intent source.
PlayerBikeInput& attachPlayerInput(BikeControl& bike);
