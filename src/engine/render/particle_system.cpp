#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/node.h"
#include "engine/time.h"

namespace engine {

void ParticleSystem::awake() {
    // Its own generator, seeded once from the world's: effects then never shift the draws
    // that the race itself makes, and a seeded run still looks the same.
    rng_.setSeed(random().next());
}

void ParticleSystem::lateUpdate() { simulate(time().deltaTime()); }

void ParticleSystem::emit(int count) {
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
        emitDebt_ += static_cast<double>(emissionRate) * seconds;
        const int due = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= due;
        emit(due);
    }
}

}  // namespace engine
