#pragma once

#include <glm/vec3.hpp>

// Scalar helpers with the conventions the game code is written against: angles in degrees,
// interpolation factors clamped to 0..1 unless the name says otherwise.
namespace engine::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

float clamp(float x, float lo, float hi);
int clamp(int x, int lo, int hi);
float clamp01(float x);
// a + (b - a) * t with t clamped to 0..1.
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
// Where x lies between a and b, clamped to 0..1; 0 when a == b.
float inverseLerp(float a, float b, float x);
// Moves a toward b by at most maxDelta without passing it.
float moveTowards(float a, float b, float maxDelta);
// t - floor(t / length) * length: wraps t into [0, length).
float repeat(float t, float length);
float pingPong(float t, float length);
// Shortest signed difference from a to b in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Lerp along the shorter way round, in degrees.
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float a, float b, float maxDelta);
float sign(float x);  // 1 for x >= 0, else -1
// Critically damped spring toward target; velocity is the caller's state (units per second).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
// smoothDamp for angles in degrees, along the shorter way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);
bool approximately(float a, float b);

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 moveTowards(const glm::vec3& a, const glm::vec3& b, float maxDistance);

}  // namespace engine::mathf
