/*
 * Builds, reads back and blends rotation quaternions, taking degrees from callers and handing glm
 * radians. euler rests on angleAxis, and rotateTowards on angle and slerp, so they inherit those
 * functions' edge cases. eulerAngles relies on the exact product order in euler; changing one
 * alone breaks the round trip. Directions too short to normalise give the identity.
 */
#include "engine/rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/mathf.h"

namespace engine::rotation {

using mathf::kDeg2Rad;
using mathf::kRad2Deg;

Quat identity() { return Quat(1, 0, 0, 0); }

Quat angleAxis(float degrees, const glm::vec3& axis) {
    const float len = glm::length(axis);
    if (len < mathf::kEpsilon) return identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat euler(float pitch, float yaw, float roll) {
    return angleAxis(yaw, {0, 1, 0}) * angleAxis(pitch, {1, 0, 0}) * angleAxis(roll, {0, 0, 1});
}

Quat euler(const glm::vec3& d) { return euler(d.x, d.y, d.z); }

static float wrap360(float degrees) {
    float r = mathf::repeat(degrees, 360.0f);
    if (r >= 360.0f) r = 0.0f;  // repeat may round up to the length itself
    return r;
}

glm::vec3 eulerAngles(const Quat& q) {
    // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Yaw and roll don't affect this element: a pitch of 30 makes it -0.5, so sinPitch is 0.5.
    const float sinPitch = -m[2][1];  // row 1, column 2
    float pitch, yaw, roll;
    if (std::fabs(sinPitch) > 0.999999f) {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        pitch = std::copysign(90.0f, sinPitch);
        // Only yaw minus roll survives at +90 pitch: angles 90, 30, 10 read back as 90, 20, 0.
        yaw = std::atan2(-m[0][2], m[0][0]) * kRad2Deg;
        roll = 0.0f;
    } else {
        // asin yields -90 to 90, so a pitch of 100 reads back as the equivalent 80, 180, 180.
        pitch = std::asin(std::clamp(sinPitch, -1.0f, 1.0f)) * kRad2Deg;
        yaw = std::atan2(m[2][0], m[2][2]) * kRad2Deg;
        roll = std::atan2(m[0][1], m[1][1]) * kRad2Deg;
    }
    return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

Quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < mathf::kEpsilon) return identity();
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < mathf::kEpsilon) {
        // Up parallel to forward: any right-angled up will do; pick one deterministically.
        r = glm::cross(std::fabs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Both cross products keep this operand order so that r, u, f form a proper rotation, not a
    // mirror image, which quat_cast can't represent.
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < mathf::kEpsilon || lt < mathf::kEpsilon) return identity();
    const glm::vec3 f = from / lf, t = to / lt;
    const float d = std::clamp(glm::dot(f, t), -1.0f, 1.0f);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis at right angles to them.
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        // The first axis vanishes when f lies along x.
        if (glm::length(axis) < 1e-3f) axis = glm::cross(glm::vec3(0, 1, 0), f);
        return glm::angleAxis(mathf::kPi, glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(f, t);
    // This is the half-angle quaternion before scaling: x to y gives (1, 0, 0, 1), normalised to
    // 90 degrees about z. Its length nears zero for opposite vectors, hence the branch above.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, mathf::clamp01(t))); }

Quat lerp(const Quat& a, const Quat& b, float t) {
    t = mathf::clamp01(t);
    // q and -q are the same rotation; flipping the sign takes the shorter arc.
    const Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                               a.z + (bb.z - a.z) * t));
}

float angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations within about 0.16 degrees count as equal, which makes rotateTowards snap to its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is one third.
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

Quat inverse(const Quat& q) { return glm::inverse(q); }

}  // namespace engine::rotation
