#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/node.h"
#include "engine/render/effects_settings.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {

void ParticleSystem::awake() {
    // Its own generator, seeded from the world's seed without drawing from it, so effects
    // never shift the draws the race makes (a window run races as the headless one does); the
    // systems made before it tell it apart from its twins on the other bikes.
    const auto made = static_cast<std::uint64_t>(world().findObjectsOfType<ParticleSystem>(true).size());
    std::uint64_t z = random().seed() + 0x9E3779B97F4A7C15ull * (made + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    rng_.setSeed(z ^ (z >> 31));
}

void ParticleSystem::lateUpdate() { simulate(time().deltaTime()); }

float ParticleSystem::emissionScale() {
    const EffectsSettings* e = world().services().get<EffectsSettings>();
    return e && std::isfinite(e->particleScale) ? std::clamp(e->particleScale, 0.1f, 1.0f) : 1.0f;
}

void ParticleSystem::emit(int count) {
    // A burst shrinks with the effects setting but never to nothing.
    if (const float scale = emissionScale(); scale < 1.0f && count > 0)
        count = std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * scale)));
    spawnUpTo(count);
}

void ParticleSystem::spawnUpTo(int count) {
    for (int i = 0; i < count && particles_.size() < maxParticles; ++i) spawn();
}

void ParticleSystem::clear() {
    particles_.clear();
    emitDebt_ = 0.0;
}

void ParticleSystem::spawn() {
    // A direction in the cone around +z: uniform in angle around the axis, uniform in the
    // cosine of the angle from it, so the cone is evenly filled.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    const float cosT = rng_.range(cosMax, 1.0f);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = rng_.range(0.0f, glm::two_pi<float>());
    glm::vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    glm::vec3 offset(0.0f);
    if (spawnRadius > 0.0f) {
        offset = glm::vec3(rng_.range(-1.0f, 1.0f), rng_.range(-1.0f, 1.0f), rng_.range(-1.0f, 1.0f)) * spawnRadius;
    }
    Particle p;
    if (worldSpace) {
        const glm::quat rot = node().rotation();
        dir = rot * dir;
        p.position = node().position() + rot * offset;
    } else {
        p.position = offset;
    }
    p.velocity = dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0.0f) return;
    const glm::vec3 g(0.0f, -9.81f * gravity, 0.0f);
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + g * seconds) * keep;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting && emissionRate > 0.0f) {
        emitDebt_ += static_cast<double>(emissionRate * emissionScale()) * seconds;
        const int due = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= due;
        spawnUpTo(due);
    }
}

}  // namespace engine
