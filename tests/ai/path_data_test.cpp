/*
 * Checks the lookups the AI driver relies on, without running a race: speed orders by direction,
 * the throttle fraction for a steer value, the difficulty row for a skill, and the index in a
 * node's name. Each is tried at its limits and with input that has no answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "ai/node_speed_info.h"
#include "engine/world.h"

namespace {

using O = SpeedOrder;

TEST(SpeedOrders, ByOperationAndRaceDirection) {
    struct Case {
        int32_t value;
        SpeedOrder forward, reverse;
    };
    // The last three values name no operation and must give no order in either direction, so bad
    // level data neither boosts nor brakes.
    const Case cases[] = {
        {Increase, O::Boost, O::Nothing},
        {Decrease, O::Brake, O::Nothing},
        {ReverseInc, O::Nothing, O::Boost},
        {ReverseDec, O::Nothing, O::Brake},
        {DecReverseInc, O::Brake, O::Boost},
        {IncReverseDec, O::Boost, O::Brake},
        {BothInc, O::Boost, O::Boost},
        {BothDec, O::Brake, O::Brake},
        {8, O::Nothing, O::Nothing},
        {-1, O::Nothing, O::Nothing},
        {std::numeric_limits<int32_t>::max(), O::Nothing, O::Nothing},
    };
    for (const Case& c : cases) {
        const auto op = static_cast<typeOfSpeed>(c.value);
        EXPECT_EQ(speedOrderFor(op, false), c.forward) << "value " << c.value << " forward";
        EXPECT_EQ(speedOrderFor(op, true), c.reverse) << "value " << c.value << " reverse";
    }
}

TEST(SteeringBands, SignedValueWithInclusiveUpperBounds) {
    engine::World world;
    auto* s = world.createNode("bike")->addComponent<AI_Bike_Settings>();
    // Six different fractions, so the result tells which band was picked.
    s->Steer_Less_2 = 0.95f;
    s->Steer_Less_4 = 0.8f;
    s->Steer_Less_6 = 0.7f;
    s->Steer_Less_8 = 0.5f;
    s->Steer_Less_10 = 0.3f;
    s->Steer_More_10 = 0.1f;
    struct Case {
        float steer;
        std::optional<float> fraction;
    };
    // Bands are tested upwards on the signed value. 0.2 still belongs to the first, and the next
    // float above it to the second. NaN fails every comparison, even the open last band, and gives
    // no fraction.
    const Case cases[] = {
        {0.2f, 0.95f},
        {std::nextafter(0.2f, 1.0f), 0.8f},
        {-0.9f, 0.95f},  // leftward, however sharp, is the first band
        {-5.0f, 0.95f},
        {0.4f, 0.8f},
        {0.5f, 0.7f},
        {0.8f, 0.5f},
        {1.0f, 0.3f},
        {std::nextafter(1.0f, 2.0f), 0.1f},
        {std::numeric_limits<float>::infinity(), 0.1f},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(s->fractionForSteer(c.steer), c.fraction) << "steer " << c.steer;
}

TEST(DifficultyTable, SkillIsOneBasedAndOutsideRowsGiveNone) {
    engine::World world;
    auto* s = world.createNode("bike")->addComponent<AI_Bike_Settings>();
    // The first row leaves out its multipliers to show that they default to 1, which keeps the
    // bike's own values.
    s->difficultyLevels = {{"easy", 1.0f, 2.0f}, {"hard", 3.0f, 4.0f, 1.1f}};
    EXPECT_EQ(s->difficultyFor(1)->name, "easy");
    EXPECT_EQ(s->difficultyFor(2)->name, "hard");
    EXPECT_FLOAT_EQ(s->difficultyFor(1)->maxSpeedMultiplier, 1.0f);  // row defaults
    // Skill 1 is the first row, so 0 and 3 lie just outside a table of two.
    EXPECT_EQ(s->difficultyFor(0), nullptr);
    EXPECT_EQ(s->difficultyFor(3), nullptr);
    EXPECT_EQ(s->difficultyFor(-1), nullptr);
}

TEST(NodeNames, NodePrefixThenDecimalDigitsOnly) {
    struct Case {
        const char* name;
        bool valid;
        int32_t index;
    };
    // Leading zeros are accepted, so Node_007 is 7. The largest 32-bit index passes, and one more
    // is refused instead of wrapping round.
    const Case cases[] = {
        {"Node_0", true, 0},           {"Node_57", true, 57},
        {"Node_007", true, 7},         {"Node_2147483647", true, 2147483647},
        {"Node_2147483648", false, 0}, {"Node_", false, 0},
        {"Node_-3", false, 0},         {"Node_3a", false, 0},
        {"Node_ 3", false, 0},         {"Knot_3", false, 0},
        {"Node3", false, 0},           {"", false, 0},
    };
    for (const Case& c : cases) {
        // An impossible start value shows up if the parser reports success without writing the
        // index. After a failure its content is not checked.
        int32_t index = -99;
        EXPECT_EQ(AI_Movement::parseNodeIndex(c.name, index), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

}  // namespace
