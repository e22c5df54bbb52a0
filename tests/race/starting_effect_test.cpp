/*
 * Drives a camera through three sweep points in an otherwise empty world and checks where it
 * stands after single fixed frames. Every test builds a fresh fixture and enables the effect,
 * which puts the camera on point 0; two of them then change the target index and tick the world by
 * hand. Log lines are collected while the fixture lives, so that reports can be counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/log.h"
#include "engine/mathf.h"
#include "engine/world.h"
#include "race/starting_effect.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Sweep {
    engine::World world;
    std::vector<std::string> lines;
    engine::Node* camera = nullptr;
    Starting_Effect* effect = nullptr;
    std::vector<engine::Node*> points;

    Sweep() {
        engine::log::setForcedOn(true);
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        const glm::vec3 spots[3] = {{0, 2, -5}, {4, 2, 0}, {0, 3, 5}};
        // Yaws 350 and 10 lie 20 degrees apart through 0 but 340 apart the other way, so
        // interpolating the bare numbers would give a visibly wrong angle.
        const glm::vec3 angles[3] = {{10, 350, 0}, {10, 10, 0}, {20, 180, 0}};
        for (int i = 0; i < 3; ++i) {
            engine::Node* p = world.createNode("Point_" + std::to_string(i));
            p->setPosition(spots[i]);
            p->setEulerAngles(angles[i]);
            points.push_back(p);
        }
        camera = world.createNode("Camera");
        camera->setPosition({50, 50, 50});
        effect = camera->addComponent<Starting_Effect>();
        // Kept off until a test enables it, when the point list is already full.
        effect->setEnabled(false);
        for (engine::Node* p : points) effect->allPoints.emplace_back(p);
    }
    ~Sweep() {
        // The sink captures this fixture, so it has to go before lines is destroyed.
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }
};

// Compares by the shortest turn, so 359.9999 and 0 count as equal.
void expectAngles(glm::vec3 actual, glm::vec3 expected) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(engine::mathf::deltaAngle(actual[a], expected[a]), 0.0f, 1e-3f) << a;
}

TEST(StartingEffect, EnablingJumpsOntoTheFirstPoint) {
    Sweep s;
    // A stale index, so the 0 checked below can only come from enabling.
    s.effect->currentIndex = 2;
    s.effect->setEnabled(true);
    EXPECT_EQ(s.effect->currentIndex, 0);
    EXPECT_NEAR(glm::distance(s.camera->position(), s.points[0]->position()), 0.0f, 1e-5f);
    expectAngles(s.camera->eulerAngles(), s.points[0]->eulerAngles());
}

TEST(StartingEffect, GlidesAShareOfTheRemainingWayAlongTheShorterArc) {
    Sweep s;
    s.effect->setEnabled(true);
    s.effect->NextPos();
    s.world.tick(kFrame);
    // Yaw goes from 350 to 10 through 0, a sixth of the 20 degrees at lerpSpeed 10.
    const float t = 10.0f * kFrame;
    const glm::vec3 from = s.points[0]->position(), to = s.points[1]->position();
    EXPECT_NEAR(glm::distance(s.camera->position(), from + (to - from) * t), 0.0f, 1e-4f);
    expectAngles(s.camera->eulerAngles(), {10.0f, 350.0f + 20.0f * t, 0.0f});

    // With a share above one the camera arrives in one frame.
    s.effect->lerpSpeed = 100.0f;
    // The share is now 100 / 60, about 1.67; unclamped it would overshoot point 2.
    s.effect->NextPos();
    s.world.tick(kFrame);
    EXPECT_NEAR(glm::distance(s.camera->position(), s.points[2]->position()), 0.0f, 1e-4f);
    expectAngles(s.camera->eulerAngles(), s.points[2]->eulerAngles());
}

TEST(StartingEffect, PastTheLastPointTheCameraHolds) {
    Sweep s;
    s.effect->setEnabled(true);
    s.effect->currentIndex = 3;
    const glm::vec3 held = s.camera->position();
    s.world.tick(kFrame);
    s.world.tick(kFrame);
    EXPECT_EQ(s.camera->position(), held);
    int reports = 0;
    for (const std::string& l : s.lines) reports += l.find("no sweep point at index 3") != std::string::npos;
    // Two frames ran past the end, yet the report comes once.
    EXPECT_EQ(reports, 1);
}

}  // namespace
