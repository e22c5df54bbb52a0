#pragma once

#include "engine/component.h"

// An on-screen pedal button (throttle, brake, steering, handbrake). Its output ramps while
// a pointer is down on it and ramps back after release; the bike reads `input`.
class KestUIController : public engine::Component {
public:
    float input = 0.0f;        // current output: 0 .. 1 for direction 1, else -1 .. 0
    float sensitivity = 3.0f;  // ramp speed, output units per second; 3 reaches full in 1/3 s
    int direction = 1;         // 1 ramps towards +1; any other value towards -1

    // Pointer events of the button widget.
    void OnPointerDown() { pressing = true; }
    void OnPointerUp() { pressing = false; }
    bool isPressing() const { return pressing; }

    void update() override;

private:
    bool pressing = false;
};
