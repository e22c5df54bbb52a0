/*
 * Presses and releases two on-screen buttons and follows their input over time: it ramps at 3 per
 * second towards 1 or -1, by direction, and returns to 0.
 */
#include <gtest/gtest.h>

#include "bike/kest_ui_controller.h"
#include "engine/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void frames(engine::World& world, float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so 1/6 s gives 10 frames even if the division
    // lands just under 10.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.tick(kFrame);
}

TEST(KestUIController, AHeldButtonRampsToFullInAThirdOfASecondAndBackAfterRelease) {
    engine::World world;
    auto* up = world.createNode("Throttle")->addComponent<KestUIController>();
    auto* down = world.createNode("Brake")->addComponent<KestUIController>();
    down->direction = -1;
    world.tick(kFrame);  // started

    up->OnPointerDown();
    down->OnPointerDown();
    frames(world, 1.0f / 6.0f);
    EXPECT_NEAR(up->input, 0.5f, 0.02f);
    EXPECT_NEAR(down->input, -0.5f, 0.02f);
    frames(world, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(up->input, 1.0f);  // clamped at full, never past it
    EXPECT_FLOAT_EQ(down->input, -1.0f);

    up->OnPointerUp();
    down->OnPointerUp();
    frames(world, 1.0f / 3.0f + kFrame);
    EXPECT_FLOAT_EQ(up->input, 0.0f);
    EXPECT_FLOAT_EQ(down->input, 0.0f);
}

}  // namespace
