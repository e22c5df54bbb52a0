/*
 * Polls the rider's animator each frame and draws one random idle per visit to the rest state. The
 * forced calls fetch the animator through the same lazy lookup as update, so they don't depend on
 * start having run.
 */
#include "career/rider_idles_garage.h"

#include <string_view>

#include "engine/node.h"
#include "engine/random.h"

namespace {
constexpr std::string_view kRest = "No_Animation";
constexpr std::string_view kParameter = "RiderAnimation";
constexpr int kIdleCount = 6;
}  // namespace

engine::Animator* Rider_Idles_Garage::animator() {
    // The garage may reset the rider before its first frame, while it is still disabled.
    if (!thisAnima) thisAnima = getComponent<engine::Animator>();
    return thisAnima.get();
}

void Rider_Idles_Garage::start() { animator(); }

void Rider_Idles_Garage::update() {
    engine::Animator* a = animator();
    if (!a) return;
    if (a->isInState(kRest)) {
        // The animator can stay in rest for several frames after the parameter is set; without
        // this latch each of them would draw again.
        if (!calledOnce) {
            a->setInt(kParameter, random().range(0, kIdleCount));
            calledOnce = true;
        }
    } else {
        calledOnce = false;
    }
}

void Rider_Idles_Garage::ForceResetAnimation() {
    if (engine::Animator* a = animator()) {
        a->play(kRest);
        a->setInt(kParameter, 0);
    }
}

void Rider_Idles_Garage::ForcedStopAnimation() {
    if (engine::Animator* a = animator()) {
        a->play(kRest);
        // -1 lies outside the 0 .. 5 that update draws from.
        a->setInt(kParameter, -1);
    }
}
