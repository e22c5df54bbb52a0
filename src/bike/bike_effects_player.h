#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "bike/bike_effects.h"
#include "engine/object.h"

namespace engine {
class MeshRenderer;
class Node;
class ParticleSystem;
}  // namespace engine

// The effects a bike shows and plays when it is seen and heard: brake lights that glow while
// braking or standing, the three engine loops mixed by rpm, the boost sound and flames, and
// per wheel dust or smoke and rolling or skidding sounds chosen by the surface under the
// tyre. It only reads the bike's physics state (and writes the engine-sound pitch state the
// bike keeps for it), so a bike rides the same with or without it.
class BikeEffectsPlayer : public BikeEffects {
public:
    // Lamp glass that glows with the brake lights: its colour runs from `dark` at intensity 0
    // to `lit` at kBrakeLightOn and beyond.
    struct BrakeLamp {
        engine::Weak<engine::MeshRenderer> glass;
        glm::vec4 dark{0.3f, 0.02f, 0.02f, 1.0f};
        glm::vec4 lit{1.0f, 0.1f, 0.08f, 1.0f};
    };
    static constexpr float kBrakeLightOn = 8.0f;  // light intensity while braking or standing

    std::vector<BrakeLamp> brakeLamps;

    void brakeLights(BikeControl& bike) override;
    void boost(BikeControl& bike, bool boosting, float dt) override;
    void wheelOnGround(BikeControl& bike, int wheel, const engine::WheelHit& hit) override;
    void wheelInAir(BikeControl& bike, int wheel) override;
    void engineSound(BikeControl& bike) override;

private:
    engine::Node* wheelParticle(BikeControl& bike, int wheel);
};

// The surface effect node of a wheel, as the first ground contact makes it from the bike's
// template: named "WheelParticle", a child of the bike, with the template's particles and
// an audio source for the rolling and skidding sounds.
engine::Node* makeWheelParticle(BikeControl& bike, engine::Node& wheel, const engine::Node& prefab);
// Copies the look and behaviour of one particle system onto another (not its particles).
void copyParticleSettings(const engine::ParticleSystem& from, engine::ParticleSystem& to);
