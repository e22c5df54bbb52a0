#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
}

// The camera sweep over the player's bike during the countdown: sits on the race camera's
// node and glides the camera towards the sweep point `currentIndex` every frame. Enabling it
// jumps the camera onto the first point; the race controller moves it on from point to point.
class Starting_Effect : public engine::Component {
public:
    // Sweep points (the chosen bike's "Cam_Points" children, written in before the first frame).
    std::vector<engine::Weak<engine::Node>> allPoints;
    int32_t currentIndex = 0;  // the point the camera is moving to
    float lerpSpeed = 10.0f;   // per second: share of the remaining way covered, times the frame time

    // Moves the sweep on to the next point.
    void NextPos();

    void onEnable() override;
    void update() override;

private:
    // The point at currentIndex, or null (logged once per index) when there is none.
    engine::Node* target();
    int32_t reportedIndex_ = -1;
};
