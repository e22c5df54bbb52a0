#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// Rotations in the game's frame: left-handed, y up, z forward, x right, angles in degrees.
// Euler angles (x pitch, y yaw, z roll) apply roll first, then pitch, then yaw, so
// euler(p, y, r) = yaw(y) * pitch(p) * roll(r). Positive yaw turns +z towards +x, positive
// pitch turns +z downwards, positive roll turns +x towards +y.
namespace engine::rotation {

using Quat = glm::quat;

Quat identity();
Quat euler(float pitch, float yaw, float roll);
Quat euler(const glm::vec3& degrees);
// Read back in 0 <= angle < 360 for each axis.
glm::vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const glm::vec3& axis);
// Rotation whose +z points along forward and whose +y lies as close to up as possible.
// A zero forward gives the identity.
Quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
Quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
// Spherical interpolation with t clamped to 0..1, along the shorter arc.
Quat slerp(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation; cheaper, fine for small steps.
Quat lerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle between two rotations in degrees, 0..180.
float angle(const Quat& a, const Quat& b);
Quat inverse(const Quat& q);

}  // namespace engine::rotation
