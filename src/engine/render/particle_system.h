#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/world.h"
#include "engine/random.h"

namespace engine {

// Billboard particles: dust, smoke, boost flames, sparks. Particles are simulated in scaled
// time in lateUpdate (after the frame's movement, so they start where the node ended up),
// with or without a renderer, so a headless run counts the same particles a window shows.
// New particles leave the node's position within a cone around its +z.
class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};  // metres, world (or node-local when !worldSpace)
        glm::vec3 velocity{0.0f};  // metres per second
        glm::vec4 color{1.0f};
        float size = 1.0f;      // metres, billboard edge at birth
        float age = 0.0f;       // seconds lived
        float lifetime = 1.0f;  // seconds
    };

    bool emitting = true;            // continuous emission at emissionRate; emit(n) works regardless
    float emissionRate = 10.0f;      // particles per second
    float startLifetime = 1.0f;      // seconds
    float startSpeed = 2.0f;         // metres per second along the emission direction
    float startSize = 0.3f;          // metres
    glm::vec4 startColor{1.0f};      // RGBA 0..1
    float endSizeScale = 1.5f;       // size at the end of life, relative to startSize
    bool fadeOut = true;             // alpha falls to 0 over the lifetime
    float gravity = 0.0f;            // multiples of 9.81 m/s² downwards (negative rises: smoke)
    float drag = 0.0f;               // per second; velocity loses this fraction each second
    float coneAngle = 20.0f;         // degrees, half-angle of the emission cone around +z
    float spawnRadius = 0.0f;        // metres; particles start within this sphere
    std::size_t maxParticles = 500;  // emission stops at this count
    bool worldSpace = true;          // false: particles move with the node (a flame on the exhaust)
    bool additive = false;           // glow (flames, sparks) instead of alpha blending

    // Starts count particles now (fewer under a reduced EffectsSettings::particleScale in the
    // world's services, which scales emissionRate too), up to maxParticles.
    void emit(int count);
    void clear();
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // One step of seconds; lateUpdate calls it with the frame's scaled delta time.
    void simulate(float seconds);

    void awake() override;
    void lateUpdate() override;
    // Listed with the renderer while enabled (World::registry).
    void onEnable() override { world().registry<ParticleSystem>().add(*this); }
    void onDisable() override { world().registry<ParticleSystem>().remove(*this); }

private:
    void spawn();
    void spawnUpTo(int count);
    float emissionScale();

    std::vector<Particle> particles_;
    double emitDebt_ = 0.0;  // fractional particles owed by the emission rate
    Random rng_;
};

}  // namespace engine
