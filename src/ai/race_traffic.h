#pragma once

#include <vector>

#include "engine/object.h"

class BikeControl;

// The bikes of one race (the player's and the computer riders'), for the riders that look out
// for the bike ahead of them (AI_Movement::traffic). The race builder fills it; a bike that
// is switched off or gone is skipped.
struct RaceTraffic {
    std::vector<engine::Weak<BikeControl>> bikes;
};
