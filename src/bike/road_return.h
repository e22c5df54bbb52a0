#pragma once

#include "engine/component.h"

class BikeControl;

// Knows where a bike goes back onto the road: the race gives each bike one (the player's
// progress along the reference path, a computer rider's driver along its racing path). The
// bike asks it after a crash and for the "back to the road" action.
class RoadReturn : public engine::Component {
public:
    // Puts the bike at rest on the last path node it passed, facing along the path. Returns
    // false, leaving the bike where it is, when there is no path to put it on.
    virtual bool putBackOnRoad(BikeControl& bike) = 0;
};
