#pragma once

#include "engine/component.h"
#include "engine/object.h"

// The player's choices for the run of the game (bike, rider skin, level, splash shown).
// Survives scene loads; a later copy destroys itself at creation, so the first one lives on.
class Player_DB : public engine::Component {
public:
    static Player_DB* _Instance() { return thisInstance.get(); }

    int bikeChoice = 0;
    int levelChoice = 0;
    int skinChoice = 0;
    bool shownSplash = false;
    bool showCB = false;
    int cbCounterRetry = 0;

    void awake() override;
    void start() override;

private:
    static engine::Weak<Player_DB> thisInstance;
};
