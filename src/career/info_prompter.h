#pragma once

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

    void awake() override;
    void start() override;
};
