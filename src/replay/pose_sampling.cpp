/*
 * Reads the live bikes into one PoseSample, in the order of the rider list. The recorder builds
 * that list once with riderRefOf and passes it to samplePoses at each sample.
 */
#include "replay/pose_sampling.h"

#include "bike/bike_control.h"

namespace replay {

// Call it while the rider still sits on the bike: a thrown rider has no parent, so a search below
// the body would miss it.
RiderRef riderRefOf(BikeControl& bike) {
    engine::Node* body = bike.bikeSetting.MainBody.get();
    return {&bike, body ? body->find("Rider") : nullptr};
}

PoseSample samplePoses(std::uint32_t step, const std::vector<RiderRef>& riders, const HudSample& race) {
    PoseSample s;
    s.step = step;
    s.hud = race;
    if (const BikeControl* player = riders.empty() ? nullptr : riders[0].bike.get()) {
        s.hud.rpm = player->motorRPM;
        s.hud.gear = player->currentGear;
        s.hud.neutral = player->NeutralGear;
        s.hud.boost = player->powerShift;
    }
    s.bikes.reserve(riders.size());
    for (const RiderRef& r : riders) {
        BikePose p;
        if (const BikeControl* bike = r.bike.get()) {
            const engine::Node& n = bike->node();
            p.position = n.position();
            p.rotation = n.rotation();
            if (const engine::Node* body = bike->bikeSetting.MainBody.get()) p.body = body->localRotation();
            p.speed = bike->speed;
            p.crash = bike->crash;
            if (const engine::Node* figure = r.figure.get()) {
                p.rider = figure->position();
                p.riderRotation = figure->rotation();
                p.riderOff = figure->parent() == nullptr;
            } else {
                // With no figure the rider is put at the bike, not at the world's origin.
                p.rider = p.position;
            }
        }
        // A vanished bike still adds a default pose, which keeps every later rider at its own
        // index.
        s.bikes.push_back(p);
    }
    return s;
}

}  // namespace replay
