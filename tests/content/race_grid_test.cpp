#include <gtest/gtest.h>

#include <optional>

#include "content/loaders/level_table.h"
#include "content/scenes/race_grid.h"

namespace {

// The level's own row rides as the level was tuned, on the start nodes; every rider behind it
// rides like one of the level's riders in turn, a row further back, keeping clear of the bike
// ahead, and never in the player's skin.
TEST(RaceGrid, TheLevelsRowRidesAsTunedAndTheRowsBehindKeepClear) {
    const content::LevelDef level;  // three riders, as every level has
    const auto own = content::raceGrid(level, std::nullopt);
    ASSERT_EQ(own.size(), 3u);
    for (const content::GridPlace& p : own) {
        EXPECT_EQ(p.back, 0.0f);
        EXPECT_FALSE(p.keepsClear);
    }
    const auto field = content::raceGrid(level, 32);
    ASSERT_EQ(field.size(), 32u);
    for (int k = 0; k < 32; ++k) {
        const content::GridPlace& p = field[static_cast<std::size_t>(k)];
        EXPECT_EQ(p.preset, k % 3) << k;
        EXPECT_EQ(p.back, content::kGridRowGap * static_cast<float>(k / 3)) << k;
        EXPECT_EQ(p.keepsClear, k >= 3) << k;
        EXPECT_NE(p.riderSkin, 0) << k;
    }
    EXPECT_EQ(content::raceGrid(level, 2).size(), 2u);
}

}  // namespace
