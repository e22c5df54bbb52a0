/*
 * Checks the scalar and angle helpers against worked values, and the random generator for
 * repeatable draws within their ranges. Angles are in degrees, and the helpers may return them
 * unwrapped.
 */
#include <gtest/gtest.h>

#include "engine/mathf.h"
#include "engine/random.h"

namespace m = engine::mathf;

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float got, want;
    };
    // Angle results are not wrapped: from 350 to 10 the short way is +20, so halfway is 360 and
    // not 0. From 10 to 350 it is -20, so halfway is 0.
    const Case cases[] = {
        {"lerp clamps high", m::lerp(0, 10, 1.5f), 10},
        {"lerp clamps low", m::lerp(0, 10, -1), 0},
        {"lerp", m::lerp(2, 4, 0.25f), 2.5f},
        {"moveTowards stops at target", m::moveTowards(0, 1, 5), 1},
        {"moveTowards steps", m::moveTowards(0, -10, 3), -3},
        {"repeat wraps negative", m::repeat(-30, 360), 330},
        {"repeat", m::repeat(725, 360), 5},
        {"clamp", m::clamp(5.0f, 0.0f, 3.0f), 3},
        {"deltaAngle the short way", m::deltaAngle(350, 10), 20},
        {"lerpAngle across 0", m::lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle", m::lerpAngle(10, 350, 0.5f), 0},
        {"inverseLerp", m::inverseLerp(10, 20, 15), 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
}

TEST(Mathf, SmoothDampAngleSettlesTheShortWayWithoutOvershoot) {
    // The short way from 350 to 20 is 30 degrees up, so the unwrapped angle should settle at 380.
    float angle = 350, velocity = 0, maxSeen = 350;
    for (int i = 0; i < 300; ++i) {
        // velocity is carried from call to call; resetting it would restart the easing each frame.
        angle = m::smoothDampAngle(angle, 20, velocity, 0.3f, 1.0f / 60.0f);
        maxSeen = std::max(maxSeen, angle);
    }
    EXPECT_NEAR(m::repeat(angle, 360), 20, 0.05f);
    EXPECT_LE(maxSeen, 380.0f + 1e-3f);  // went up through 360, never past the target
}

TEST(RandomGenerator, SameSeedSameDrawsAndRangesHold) {
    engine::Random a(42), b(42), c(43), d(42);
    int same = 0;
    for (int i = 0; i < 10; ++i) same += c.value() == d.value();
    EXPECT_LT(same, 10);
    for (int i = 0; i < 1000; ++i) {
        const float x = a.range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.range(-2.0f, 3.0f));
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 3.0f);
        // The integer range leaves out its upper bound, unlike the float check above, which allows
        // 3.0. An empty range gives its lower bound.
        const int k = a.range(0, 3);
        EXPECT_EQ(k, b.range(0, 3));
        EXPECT_TRUE(k >= 0 && k < 3);
    }
    EXPECT_EQ(a.range(5, 5), 5);
}
