/*
 * Checks how a split against the ghost is written and at which replay step its race begins.
 */
#include <gtest/gtest.h>

#include "replay/race_ghost.h"

namespace {

TEST(RaceGhost, SplitsReadAsSignedHundredthsAndTheGhostStartsAtItsGo) {
    const struct {
        float mine, ghosts;
        const char* shown;
    } cases[] = {{10.84f, 10.0f, "+0.84"}, {8.8f, 10.0f, "-1.20"}, {10.0f, 10.0f, "+0.00"},
                 {10.0f, 10.004f, "+0.00"}, {70.5f, 5.25f, "+65.25"}};
    // Negative means ahead of the ghost. 10.0 against 10.004 differs by -0.004, which must read
    // +0.00, without a minus sign.
    for (const auto& c : cases) EXPECT_EQ(replay::RaceGhost::difference(c.mine, c.ghosts), c.shown) << c.shown;

    replay::ReplayFile f;
    f.result.steps = 1000;
    f.result.raceSeconds = 16.0f;  // 800 steps of 0.02 s after "GO!"
    EXPECT_DOUBLE_EQ(replay::RaceGhost::goStepOf(f), 200.0);
}

}  // namespace
