#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"

// The way back from a race into the garage (trial ride, go straight to the garage).
// Survives scene loads; a later copy destroys itself at creation.
class Info_Prompter : public engine::Component {
public:
    static engine::Weak<Info_Prompter> _instance;
    static engine::Weak<Info_Prompter> myInfoPrompterInstance;

    bool bikeTrialUsed = false;
    int originalBikeIndex = 0;
    bool goDirectlyToGarage = false;
    int trialBikeIndex = 0;
    // Ownership key of the bike ridden on trial ("UL_Harley"); set with bikeTrialUsed.
    std::string trialLockKey;

    // Each bike not owned can be ridden on trial once: this store flag (1) records the ride,
    // written when the trial race is set up.
    static std::string trialRideKey(std::string_view lockKey) { return "TR_" + std::string(lockKey); }

    void awake() override;
    void start() override;
};
