/*
 * Ticks a small world by hand and reads back a child's local angles to check that its turn adds up
 * about its own y axis, follows the time scale and stops while the component is disabled.
 */
#include <gtest/gtest.h>

#include "engine/constant_rotation.h"
#include "engine/node.h"
#include "engine/rotation.h"
#include "engine/time.h"
#include "engine/world.h"

namespace {

TEST(ConstantRotation, TurnsAboutItsOwnAxisInScaledTimeWhileEnabled) {
    engine::World world;
    engine::Node* parent = world.createNode("Tilted");
    parent->setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    engine::Node* n = world.createNode("Turntable", parent);
    auto* turn = n->addComponent<engine::ConstantRotation>();
    turn->degreesPerSecond = 90.0f;
    for (int i = 0; i < 10; ++i) world.tick(0.05f);  // half a second
    EXPECT_NEAR(n->localEulerAngles().y, 45.0f, 0.5f);
    EXPECT_NEAR(n->localEulerAngles().z, 0.0f, 0.01f);  // the parent's tilt is not its axis

    // Angles carry on from before: 90 degrees/s * 0.5 s * 0.5 adds 22.5 to the 45 already turned.
    world.time().timeScale = 0.5f;
    for (int i = 0; i < 10; ++i) world.tick(0.05f);
    EXPECT_NEAR(n->localEulerAngles().y, 67.5f, 0.5f);

    turn->setEnabled(false);
    for (int i = 0; i < 10; ++i) world.tick(0.05f);
    EXPECT_NEAR(n->localEulerAngles().y, 67.5f, 0.5f);
}

}  // namespace
