#pragma once

#include "engine/animation/animator.h"
#include "engine/component.h"
#include "engine/object.h"

// Plays a random idle on the garage rider each time its state machine comes back to rest
// ("No_Animation"): the int parameter "RiderAnimation" picks one of six idles, 0 .. 5.
class Rider_Idles_Garage : public engine::Component {
public:
    engine::Weak<engine::Animator> thisAnima;
    bool calledOnce = false;

    void start() override;
    void update() override;

    // Back to rest; idle 0 is the next one.
    void ForceResetAnimation();
    // Back to rest with no idle selected, so the rider holds still.
    void ForcedStopAnimation();

private:
    engine::Animator* animator();
};
