#pragma once

#include "engine/component.h"

class BikeControl;

// What the rider asks of a bike for one physics step. The bike's step reads only this: the
// player's input, a computer rider and the autopilot all ride it by writing one, and a replay
// records it.
struct BikeIntent {
    float throttle = 0.0f;   // +1 full throttle .. -1 full brake (in reverse gear: drive back)
    float steer = 0.0f;      // -1 left .. +1 right
    bool handbrake = false;  // rear brake; with the throttle open it loosens the rear tyre
    bool boost = false;      // use the boost reserve
    bool gearUp = false;     // manual gearbox: one shift per step that asks
    bool gearDown = false;
    bool reset = false;  // right the bike (lift it, upright, along its heading), as key G does
    // Put the bike back on the road at the last path node passed, facing along the path, as
    // key R does (BikeControl::BackToRoad says when it is refused).
    bool backToRoad = false;

    bool operator==(const BikeIntent&) const = default;
};

// A writer the bike asks at the start of each of its steps, so that input read in a frame
// reaches that frame's steps. A bike without one keeps the record as the last writer left it
// (a computer rider writes it once per frame).
class BikeIntentSource : public engine::Component {
public:
    // `intent` holds the last step's record; leave it as this step's.
    virtual void writeIntent(const BikeControl& bike, BikeIntent& intent) = 0;
};
