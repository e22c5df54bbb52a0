#pragma once

#include <array>

#include "engine/node.h"
#include "engine/object.h"

namespace engine {
struct WheelHit;
}
class BikeControl;

// What the bike's physics step shows and plays: brake lights, the engine sound mix, the boost
// sound and particles, and per-wheel surface effects and skid marks. The step only calls
// these at fixed points; nothing in the physics reads them back. This default does nothing,
// so a headless bike pays nothing for them.
class BikeEffects {
public:
    virtual ~BikeEffects() = default;

    // After the input is read, before the gearbox.
    virtual void brakeLights(BikeControl& /*bike*/) {}
    // In every wheel pass (so twice per step), after the boost state is updated.
    virtual void boost(BikeControl& /*bike*/, bool /*boosting*/, float /*dt*/) {}
    // A wheel that counts as on the ground, before its axle height is set. wheel: 0 front, 1 rear.
    virtual void wheelOnGround(BikeControl& /*bike*/, int /*wheel*/, const engine::WheelHit& /*hit*/) {}
    // A wheel that counts as airborne (no hit, or the front wheel in a wheelie).
    virtual void wheelInAir(BikeControl& /*bike*/, int /*wheel*/) {}
    // Last in the step, after the drive pass.
    virtual void engineSound(BikeControl& /*bike*/) {}

protected:
    // The bike's private state that only the effects use (defined in bike_control.h).
    static float& pitch(BikeControl& bike);
    static float& pitchDelay(BikeControl& bike);
    static float& shiftTime(BikeControl& bike);
    static bool shifting(const BikeControl& bike);
    static std::array<engine::Weak<engine::Node>, 4>& particleSlots(BikeControl& bike);
};
