#pragma once

#include "engine/component.h"

// An advert manager of an older advert network, kept so that buttons bound to it still find
// it. It shows nothing; only one copy lives at a time.
class adMobManager : public engine::Component {
public:
    // Never assigned: nothing reaches the manager through it.
    static adMobManager* myAdmobInstance;

    void RequestInterstitial() {}
    void ShowInterstitial() {}
    void SetConsent(bool /*granted*/) {}
    void SwitchAdverts(bool /*on*/) {}

    void awake() override;
    void onDestroy() override;
};
