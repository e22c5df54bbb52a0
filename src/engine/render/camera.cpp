#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/node.h"
#include "engine/world.h"

namespace engine {

glm::mat4 Camera::viewMatrix() const {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    // Mirroring z turns the left-handed frame into OpenGL's right-handed one; it also flips
    // the apparent winding, which the renderer answers with glFrontFace(GL_CW).
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float farPlane) const {
    const float nearZ = std::max(nearClip, 1e-4f);
    const float farZ = std::max(farPlane, nearZ * 1.001f);
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), nearZ, farZ);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
    const float distance = clip.w;  // eye-space depth in front of the camera
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, distance};
}

Camera* Camera::main(const World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.registered<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace engine
