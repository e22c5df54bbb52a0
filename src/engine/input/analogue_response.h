#pragma once

#include <glm/vec3.hpp>

namespace engine {

// How a stick or trigger's travel becomes an action's value, per device: a dead zone at
// rest, a response curve from linear to strongly progressive, and a sensitivity that
// reaches full value before full travel.
struct AnalogueResponse {
    float deadZone = 0.15f;    // fraction of travel read as 0; 0 .. 0.9
    float curve = 0.0f;        // 0 linear .. 1 strongly progressive (value ~ travel^3)
    float sensitivity = 1.0f;  // gain after the curve; 0.25 .. 3, clamped to full value

    // Raw travel -1 .. 1 to the value the game reads, -1 .. 1, keeping the sign.
    float apply(float raw) const;
    // The same values brought into their ranges (store contents may be anything).
    AnalogueResponse clamped() const;
};

// The tilt steering's fit to the player's hands: the angle held as "straight" (kept between
// runs), a dead zone around it and a sensitivity.
struct TiltCalibration {
    // Gravity, in g in the screen's frame, that reads as no tilt; a phone lying flat: (0, 0, -1).
    glm::vec3 neutral{0.0f, 0.0f, -1.0f};
    float deadZoneDegrees = 0.0f;  // roll around neutral that steers nothing; 0 .. 20
    float sensitivity = 1.0f;      // roll gain; 0.25 .. 3

    // The reading as the game sees it: rotated so that `neutral` reads flat, with the dead
    // zone taken off the roll and the rest scaled by the sensitivity.
    glm::vec3 apply(const glm::vec3& raw) const;
    TiltCalibration clamped() const;
};

}  // namespace engine
