#pragma once

#include <cstdint>
#include <vector>

#include "engine/node.h"
#include "engine/object.h"
#include "replay/replay_file.h"

class BikeControl;

namespace replay {

// A bike to sample and its rider figure (on the seat, or thrown off and loose in the world).
struct RiderRef {
    engine::Weak<BikeControl> bike;
    engine::Weak<engine::Node> figure;
};
RiderRef riderRefOf(BikeControl& bike);

// One pose sample of every rider; the dashboard's readings come from the first (the player's),
// the race's own (clock, rank, checkpoints, "GO!") from `race`.
PoseSample samplePoses(std::uint32_t step, const std::vector<RiderRef>& riders, const HudSample& race);

}  // namespace replay
