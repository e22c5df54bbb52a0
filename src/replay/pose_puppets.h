#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "replay/replay_file.h"

class BikeControl;

namespace replay {

// Bikes that show a recording instead of riding: each puppet is a built bike whose body,
// colliders, own step and rider physics are switched off, placed at every frame where the
// recording had its rider (position, lean, rider figure, speed, crash), between two samples
// by interpolation. The playback scene shows every rider this way; a race shows its ghost.
class PosePuppets : public engine::Component {
public:
    std::shared_ptr<const ReplayFile> file;
    struct Puppet {
        engine::Weak<BikeControl> bike;
        std::size_t rider = 0;  // index into the recording's riders
    };
    std::vector<Puppet> puppets;

    // Switches a bike's physics off for good; a ghost also turns see-through and casts no
    // shadow.
    static void makePuppet(BikeControl& bike, bool ghost);

    // Places every puppet at `step` (fractional) of the recording; also writes the dashboard's
    // readings of the player's puppet (rider 0) into its BikeControl.
    void showAt(double step);
};

}  // namespace replay
