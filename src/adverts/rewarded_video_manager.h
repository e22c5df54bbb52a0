#pragma once

#include "engine/component.h"

// Rewarded-video entry points of an older advert network; rewards now go through AdEmpty, so
// buttons still bound here do nothing.
class Rewarded_Video_Manager : public engine::Component {
public:
    void RewardedAd() {}
    void RewardedAdInGame() {}
    void RewardedAdBikeTrial() {}
    void RewardedAdDoubleEnd() {}
};
