#pragma once

#include <vector>

#include "bike/bike_control.h"
#include "bike/bike_effects_player.h"
#include "engine/component.h"

// Dresses a bike that is seen and heard with what its effects drive, and gives it a
// BikeEffectsPlayer. Put it on the bike's root after BikeControl, with the bike's nodes
// already built; at creation it:
//   - lights the brake-light places (a red point light each, a streak that shows while lit),
//   - puts flames on the boost places (pointing backwards),
//   - makes the surface-effect template "WheelParticlePrefab" (switched off) unless the bike has one,
//   - completes the surface table with the track surfaces the bike's table does not name,
//   - gives each wheel its WheelSkidmarks, and the scene its Skidmarks when it has none,
//   - switches a computer rider's police lights on and leaves the player's dark until switched.
// A bike without it rides exactly the same, silent and dark.
class BikeEffectsRig : public engine::Component {
public:
    std::vector<BikeEffectsPlayer::BrakeLamp> brakeLamps;  // lamp glass that glows with the brake lights

    void awake() override;
    void start() override;
};

// The surfaces of the tracks, with their dust colours and sounds: street and sidewalk only
// smoke when the tyre skids, dirt, grass and bare ground throw dust whenever ridden over.
std::vector<BikeControl::HitGround> standardSurfaces();
