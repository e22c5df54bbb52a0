#pragma once

#include "engine/component.h"

// Flashing police lamps and siren on a bike that has them. The lamps, the siren and their
// flash sequence come with the bike effects; until then this carries the switch the chase
// camera's E key and its on-screen button toggle.
class PoliceLights : public engine::Component {
public:
    bool activeLight = true;  // lights and siren on
};
