#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

enum class LightType : std::uint8_t {
    Directional,  // the sun: shines along the node's +z from infinitely far
    Point,        // from the node's position in all directions, up to range
    Spot,         // from the node's position along its +z, within spotAngle, up to range
};

// A light on a node. Brake lights, the headlight and police lamps switch with setEnabled and
// dim with intensity; the renderer uses the sun (the brightest directional light) and the
// strongest point and spot lights near the camera (Renderer::maxLocalLights).
class Light : public Component {
public:
    LightType type = LightType::Point;
    glm::vec3 color{1.0f};     // RGB 0..1
    float intensity = 1.0f;    // multiplies color; 0 is off; usually 0 .. 8
    float range = 10.0f;       // metres; point and spot lights fade to nothing there
    float spotAngle = 30.0f;   // degrees, full cone of a spot light
    bool castShadows = false;  // directional only: the sun's shadow map

    Light() = default;
    explicit Light(LightType t) : type(t) {}

    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<Light>().add(*this); }
    void onDisable() override { world().registry<Light>().remove(*this); }
};

}  // namespace engine
