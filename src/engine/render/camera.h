#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

class World;

enum class CameraClear : std::uint8_t { Sky, SolidColor };

// A perspective camera looking along its node's +z with +y up. The renderer draws through the
// enabled camera with the highest depth. The post filters are switched by the game: blur and
// grayscale on the race camera (pause, slow motion), depth of field on the garage camera.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearClip = 0.1f;      // metres
    float farClip = 1000.0f;    // metres
    float depth = 0.0f;         // among enabled cameras the highest draws
    CameraClear clear = CameraClear::Sky;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};  // RGBA 0..1, for SolidColor

    bool blur = false;
    float blurRadius = 4.0f;  // pixels at 720 lines; scales with the window height
    bool grayscale = false;
    float grayscaleAmount = 1.0f;  // 0 colour .. 1 fully gray
    bool depthOfField = false;
    float focusDistance = 5.0f;  // metres from the camera that stay sharp
    float focusRange = 3.0f;     // metres either side over which sharpness falls off to full blur

    // Width / height of what the camera draws into; the renderer keeps it current.
    float aspect = 16.0f / 9.0f;

    // World to the renderer's right-handed eye space: the game's frame with z mirrored, so
    // the camera looks down -z as OpenGL expects. Scale of the camera node is ignored.
    glm::mat4 viewMatrix() const;
    // OpenGL clip space (depth -1 .. 1).
    glm::mat4 projectionMatrix() const { return projectionMatrix(farClip); }
    // The same with another far plane (the renderer's draw distance).
    glm::mat4 projectionMatrix(float farPlane) const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    // Viewport coordinates of a world point: x 0 (left) .. 1 (right), y 0 (bottom) .. 1 (top),
    // z the distance in metres in front of the camera (negative behind it).
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;

    // The enabled camera with the highest depth among active nodes; null when there is none.
    static Camera* main(const World& world);

    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<Camera>().add(*this); }
    void onDisable() override { world().registry<Camera>().remove(*this); }
};

}  // namespace engine
