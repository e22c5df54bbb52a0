/*
 * Shapes raw stick or trigger travel and raw gravity readings into the values the game reads. Both
 * apply methods work on a clamped() copy, so out-of-range or non-finite settings never reach the
 * arithmetic; they then take off the dead zone, apply the gain and cap the result.
 */
#include "engine/input/analogue_response.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

float AnalogueResponse::apply(float raw) const {
    const AnalogueResponse r = clamped();
    const float travel = std::min(std::abs(raw), 1.0f);
    if (!(travel > r.deadZone)) return 0.0f;  // NaN reads as rest too
    // Rescales so the value grows from 0 at the dead zone's edge instead of jumping. With dead
    // zone 0.15, travel 0.575 gives t = 0.5; curve 1 cubes that to 0.125. The 0.9 limit keeps the
    // divisor at 0.1 or more.
    const float t = (travel - r.deadZone) / (1.0f - r.deadZone);
    const float shaped = std::pow(t, 1.0f + 2.0f * r.curve);
    return std::copysign(std::min(shaped * r.sensitivity, 1.0f), raw);
}

AnalogueResponse AnalogueResponse::clamped() const {
    const auto fix = [](float v, float lo, float hi, float fallback) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    };
    return {fix(deadZone, 0.0f, 0.9f, 0.15f), fix(curve, 0.0f, 1.0f, 0.0f), fix(sensitivity, 0.25f, 3.0f, 1.0f)};
}

glm::vec3 TiltCalibration::apply(const glm::vec3& raw) const {
    const TiltCalibration c = clamped();
    // Roll (about the screen's up axis) and pitch of a reading, in degrees from flat.
    const auto roll = [](const glm::vec3& g) { return glm::degrees(std::atan2(g.x, -g.z)); };
    const auto pitch = [](const glm::vec3& g) { return glm::degrees(std::atan2(g.y, std::hypot(g.x, g.z))); };
    float r = roll(raw) - roll(c.neutral);
    const float p = pitch(raw) - pitch(c.neutral);
    // Takes the short way round: 170 minus -170 is 340, which becomes -20.
    r = std::remainder(r, 360.0f);
    const float beyond = std::max(std::abs(r) - c.deadZoneDegrees, 0.0f);
    // A 30 degree roll with a 5 degree dead zone and sensitivity 2 becomes 50. Pitch gets neither
    // dead zone nor gain.
    r = std::clamp(std::copysign(beyond * c.sensitivity, r), -89.0f, 89.0f);
    const float length = glm::length(raw) > 0.0f ? glm::length(raw) : 1.0f;
    const float rr = glm::radians(r), pr = glm::radians(std::clamp(p, -89.0f, 89.0f));
    return length * glm::vec3(std::sin(rr) * std::cos(pr), std::sin(pr), -std::cos(rr) * std::cos(pr));
}

TiltCalibration TiltCalibration::clamped() const {
    TiltCalibration c = *this;
    // A neutral this short gives no dependable direction. Input::recentreTilt stores raw readings,
    // so apply() relies on this check.
    const bool usable = std::isfinite(neutral.x) && std::isfinite(neutral.y) && std::isfinite(neutral.z) &&
                        glm::length(neutral) > 0.1f;
    if (!usable) c.neutral = {0.0f, 0.0f, -1.0f};
    c.deadZoneDegrees = std::isfinite(deadZoneDegrees) ? std::clamp(deadZoneDegrees, 0.0f, 20.0f) : 0.0f;
    c.sensitivity = std::isfinite(sensitivity) ? std::clamp(sensitivity, 0.25f, 3.0f) : 1.0f;
    return c;
}

}  // namespace engine
