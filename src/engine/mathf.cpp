/*
 * Stateless helpers built on one another: the angle functions reduce to deltaAngle, which wraps
 * through repeat, and then reuse the plain versions. Angle results are not wrapped back into one
 * turn, so they can pass 360 or drop below 0.
 */
#include "engine/mathf.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::mathf {

float clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
int clamp(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
float clamp01(float x) { return clamp(x, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float x) {
    if (a == b) return 0.0f;
    return clamp01((x - a) / (b - a));
}

float moveTowards(float a, float b, float maxDelta) {
    if (std::fabs(b - a) <= maxDelta) return b;
    return a + sign(b - a) * maxDelta;
}

// floor rounds down, so negatives wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding just outside the range.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

// For t = 5 and length 3, repeat over 6 leaves 5, and 3 - |5 - 3| = 1, on the way back down.
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
// -20.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float a, float b, float maxDelta) {
    const float d = deltaAngle(a, b);
    if (-maxDelta < d && d < maxDelta) return b;
    return moveTowards(a, a + d, maxDelta);
}

float sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The usual critically damped approximation (a rational fit of exp(-x)): stable for any
    // step and never overshoots the target.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    // Limits the distance the spring sees: maxSpeed 10 with smoothTime 0.3 allows 3 units.
    const float maxChange = maxSpeed * smoothTime;
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the result has passed the real target, which is why it was saved before the cap
    // moved target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Restates the target within half a turn of current, so the spring takes the short way.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

bool approximately(float a, float b) {
    // The fixed floor of 8e-6 lets values near zero compare equal.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 moveTowards(const glm::vec3& a, const glm::vec3& b, float maxDistance) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // The zero check prevents a division by zero when maxDistance is negative.
    if (len <= maxDistance || len == 0.0f) return b;
    return a + d / len * maxDistance;
}

}  // namespace engine::mathf
