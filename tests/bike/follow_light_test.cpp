/*
 * Sets a lamp's intensity, ticks the world once and checks whether the trail is enabled. The limit
 * is exclusive: 0.2 still hides the trail and 0.21 shows it.
 */
#include <gtest/gtest.h>

#include "bike/follow_light.h"
#include "engine/node.h"
#include "engine/render/light.h"
#include "engine/render/trail_renderer.h"
#include "engine/world.h"

namespace {

TEST(FollowLight, TheTrailShowsOnlyWhileTheLampIsBrighterThanAFifth) {
    engine::World world;
    engine::Node* n = world.createNode("BrakeLight");
    auto* light = n->addComponent<engine::Light>();
    auto* trail = n->addComponent<engine::TrailRenderer>();
    auto* follow = n->addComponent<FollowLight>();
    follow->target = light;
    follow->tr = trail;
    const struct {
        float intensity;
        bool shown;
    } cases[] = {{0.0f, false}, {0.2f, false}, {0.21f, true}, {8.0f, true}, {0.1f, false}};
    // The cases share one world and run in order, so 0.1 after 8.0 also checks that a visible
    // trail goes off again.
    for (const auto& c : cases) {
        light->intensity = c.intensity;
        world.tick(0.02f);
        EXPECT_EQ(trail->enabled(), c.shown) << "intensity " << c.intensity;
    }
}

}  // namespace
