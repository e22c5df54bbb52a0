#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

enum class FogMode : std::uint8_t { None, Linear, Exponential };

// The look of a scene's surroundings: sky, ambient light and fog. Colours are RGB 0..1 as
// shown on screen (lighting is done in display space, as mobile games commonly do).
struct EnvironmentSettings {
    // Sky: a vertical gradient behind everything (cameras that clear to the sky).
    glm::vec3 skyTop{0.23f, 0.45f, 0.80f};
    glm::vec3 skyHorizon{0.72f, 0.82f, 0.92f};
    glm::vec3 skyBottom{0.35f, 0.36f, 0.38f};  // below the horizon (rarely seen)
    // Ambient light: from the sky above and the ground below, blended by the surface normal.
    glm::vec3 ambientSky{0.42f, 0.47f, 0.55f};
    glm::vec3 ambientGround{0.24f, 0.22f, 0.20f};
    float ambientIntensity = 1.0f;
    // Fog: linear from fogStart to fogEnd metres, or exponential with fogDensity per metre.
    FogMode fogMode = FogMode::Linear;
    glm::vec3 fogColor{0.72f, 0.82f, 0.92f};
    float fogStart = 60.0f;    // metres
    float fogEnd = 400.0f;     // metres
    float fogDensity = 0.01f;  // per metre; exponential mode
};

// Put one on any node of a scene; the renderer uses the first active one, and the defaults
// of EnvironmentSettings in a scene without one.
class Environment : public Component, public EnvironmentSettings {
public:
    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<Environment>().add(*this); }
    void onDisable() override { world().registry<Environment>().remove(*this); }
};

}  // namespace engine
