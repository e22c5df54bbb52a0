#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/node.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/effects_settings.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/world.h"

namespace {

using engine::ParticleSystem;
using engine::TrailRenderer;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;

void run(World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.tick(kFrame);
}

struct Emitter {
    World world;
    ParticleSystem* ps = world.createNode("Dust")->addComponent<ParticleSystem>();
};

TEST(ParticleSystem, TheEffectsSettingScalesEmissionAndBurstsButNeverToNothing) {
    Emitter e;
    engine::EffectsSettings effects;
    effects.particleScale = 0.5f;
    e.world.services().set<engine::EffectsSettings>(&effects);
    e.ps->emissionRate = 60.0f;
    e.ps->startLifetime = 10.0f;
    run(e.world, 60);
    EXPECT_NEAR(static_cast<double>(e.ps->particleCount()), 30.0, 1.0);
    e.ps->clear();
    e.ps->emitting = false;
    e.ps->emit(10);
    EXPECT_EQ(e.ps->particleCount(), 5u);
    effects.particleScale = 0.1f;
    e.ps->emit(2);
    EXPECT_EQ(e.ps->particleCount(), 6u);
}

TEST(ParticleSystem, EmitsAtItsRateInScaledTimeAndDropsParticlesAtTheEndOfLife) {
    struct Case {
        float rate, lifetime, timeScale;
        int frames;
        std::size_t expected;
    };
    const Case cases[] = {
        {30.0f, 10.0f, 1.0f, 60, 30},  // one second: the rate's worth
        {30.0f, 10.0f, 0.5f, 60, 15},  // slow motion halves it
        {30.0f, 10.0f, 0.0f, 60, 0},   // paused
        {30.0f, 0.5f, 1.0f, 120, 15},  // steady state: rate x lifetime
        {0.0f, 10.0f, 1.0f, 60, 0},
    };
    for (const Case& c : cases) {
        Emitter e;
        e.ps->emissionRate = c.rate;
        e.ps->startLifetime = c.lifetime;
        e.world.time().timeScale = c.timeScale;
        run(e.world, c.frames);
        EXPECT_NEAR(static_cast<double>(e.ps->particleCount()), static_cast<double>(c.expected), 1.0)
            << "rate " << c.rate << " lifetime " << c.lifetime << " scale " << c.timeScale;
    }
}

TEST(ParticleSystem, DisabledEmissionStopsNewParticlesButEmitStillWorksUpToTheCap) {
    Emitter e;
    e.ps->emissionRate = 100.0f;
    e.ps->startLifetime = 0.2f;
    run(e.world, 30);
    EXPECT_GT(e.ps->particleCount(), 0u);
    e.ps->emitting = false;
    run(e.world, 30);
    EXPECT_EQ(e.ps->particleCount(), 0u);
    e.ps->maxParticles = 25;
    e.ps->emit(10);
    EXPECT_EQ(e.ps->particleCount(), 10u);
    e.ps->emit(100);
    EXPECT_EQ(e.ps->particleCount(), 25u);
    e.ps->clear();
    EXPECT_EQ(e.ps->particleCount(), 0u);
}

TEST(ParticleSystem, ParticlesLeaveAlongTheNodeAndFallWithGravity) {
    Emitter e;
    e.ps->node().setPosition({5, 1, 0});
    e.ps->node().setEulerAngles({0, 90, 0});  // +z of the node is world +x
    e.ps->emitting = false;
    e.ps->coneAngle = 0.0f;
    e.ps->startSpeed = 10.0f;
    e.ps->gravity = 1.0f;
    e.ps->startLifetime = 5.0f;
    e.ps->emit(1);
    run(e.world, 30);  // half a second
    const ParticleSystem::Particle& p = e.ps->particles().front();
    EXPECT_NEAR(p.position.x, 10.0f, 0.1f);
    EXPECT_NEAR(p.position.y, 1.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    const auto cloud = [](std::uint64_t seed) {
        World w;
        w.random().setSeed(seed);
        ParticleSystem* ps = w.createNode("Dust")->addComponent<ParticleSystem>();
        ps->coneAngle = 45.0f;
        ps->spawnRadius = 0.5f;
        run(w, 20);
        return ps->particles().back().position;
    };
    EXPECT_EQ(cloud(7), cloud(7));
    EXPECT_NE(cloud(7), cloud(8));
}

// Effects exist only in window runs; drawing from the world's generator would make a window
// race differ from the same race run headless. Twin systems must still differ.
TEST(ParticleSystem, LeavesTheWorldsGeneratorAloneAndTwinsDiffer) {
    World w;
    w.random().setSeed(7);
    engine::Random reference(7);
    ParticleSystem* a = w.createNode("Dust")->addComponent<ParticleSystem>();
    ParticleSystem* b = w.createNode("Dust")->addComponent<ParticleSystem>();
    for (ParticleSystem* ps : {a, b}) ps->coneAngle = 45.0f;
    run(w, 20);
    EXPECT_EQ(w.random().next(), reference.next());
    EXPECT_NE(a->particles().back().velocity, b->particles().back().velocity);
}

TEST(TrailRenderer, RecordsTheNodesPathAndForgetsOldPoints) {
    World w;
    engine::Node* n = w.createNode("Tail");
    TrailRenderer* t = n->addComponent<TrailRenderer>();
    t->time = 0.5f;
    t->minVertexDistance = 0.25f;
    for (int i = 0; i < 12; ++i) {  // 0.1 m per frame: a point every third frame
        n->translate({0.1f, 0, 0}, true);
        w.tick(kFrame);
    }
    ASSERT_EQ(t->points().size(), 4u);
    EXPECT_NEAR(t->points().back().position.x, 1.0f, 1e-4f);
    for (std::size_t i = 1; i < t->points().size(); ++i)
        EXPECT_GE(t->points()[i].position.x - t->points()[i - 1].position.x, 0.25f - 1e-4f);

    t->emitting = false;
    run(w, 31);  // past the trail's time: everything ages out
    EXPECT_TRUE(t->points().empty());

    t->emitting = true;
    w.tick(kFrame);
    EXPECT_EQ(t->points().size(), 1u);
    t->setEnabled(false);  // a hidden trail starts afresh
    EXPECT_TRUE(t->points().empty());
}

// The geometry the renderer draws: a billboard per particle that grows and fades with age,
// and a camera-facing strip through the trail's points, widest at the node.
TEST(EffectGeometry, ParticlesBecomeBillboardsAndTrailsBecomeStrips) {
    Emitter e;
    e.ps->emitting = false;
    e.ps->startSpeed = 0.0f;
    e.ps->startSize = 1.0f;
    e.ps->endSizeScale = 3.0f;
    e.ps->startLifetime = 1.0f;
    e.ps->emit(2);
    e.ps->simulate(0.5f);  // half-way through life
    std::vector<engine::EffectVertex> fx;
    engine::appendParticleQuads(*e.ps, {1, 0, 0}, {0, 1, 0}, fx);
    ASSERT_EQ(fx.size(), 12u);
    EXPECT_NEAR(fx[1].position.x - fx[0].position.x, 2.0f, 1e-4f);  // 1 m growing to 3 m
    EXPECT_NEAR(fx[0].color.a, 0.5f, 1e-4f);

    World w;
    engine::Node* n = w.createNode("Tail");
    TrailRenderer* t = n->addComponent<TrailRenderer>();
    t->startWidth = 0.4f;
    t->endWidth = 0.0f;
    t->time = 1.0f;
    for (int i = 0; i < 3; ++i) {
        w.tick(kFrame);
        n->translate({0, 0, 1}, true);  // along +z, seen from above
    }
    fx.clear();
    engine::appendTrailStrip(*t, w.time().time(), {0, 50, 1}, fx);
    ASSERT_EQ(fx.size(), 18u);  // head and three points: three quads
    // The head end spans startWidth across the trail, flat towards the camera above.
    EXPECT_NEAR(glm::distance(fx[0].position, fx[1].position), 0.4f, 1e-4f);
    EXPECT_NEAR(std::abs(fx[1].position.x - fx[0].position.x), 0.4f, 1e-4f);
    EXPECT_GT(fx.back().uv.x, 0.0f);  // older points carry their age

    t->clear();
    fx.clear();
    engine::appendTrailStrip(*t, w.time().time(), {0, 50, 1}, fx);
    EXPECT_TRUE(fx.empty());
}

}  // namespace
