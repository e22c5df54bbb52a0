#pragma once

#include "bike/bike_intent.h"
#include "engine/component.h"
#include "engine/object.h"

class AI_Movement;
class BikeControl;
class playerPosition;

// Lets a driver ride the player's bike (the autopilot of unattended runs) through the same
// contract as the computer riders: whenever the race gives the bike control (activeControl,
// at "GO!" and after a rescue) it hands the bike to the driver, which then writes the bike's
// intent in place of the player's input; when the player's race stops (time-out, finish) it takes the bike back, so the bike
// is as uncontrolled as a player's would be. It sits on the bike's node after the
// playerPosition and the driver.
class AutopilotHandover : public engine::Component {
public:
    engine::Weak<BikeControl> bike;
    engine::Weak<AI_Movement> driver;
    engine::Weak<playerPosition> progress;
    // The bike keeps its intent source while the driver rides (a replay's check feeds the
    // recorded intents over the driver's, which then only puts the bike back on its path).
    bool keepIntentSource = false;

    bool driving() const { return driving_; }

    // The driver starts on the node the race put the bike on, towards the same end.
    void onEnable() override;
    // Physics steps come first in a frame; handing over there spares the bike a step without
    // input when control came during the last frame.
    void fixedUpdate() override { step(); }
    void update() override { step(); }

private:
    void step();
    void takeOver();
    void release();

    bool driving_ = false;
    engine::Weak<BikeIntentSource> playerHands_;  // the bike's intent source before the takeover
};
