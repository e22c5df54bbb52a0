/*
 * These tests feed presses, moves and releases straight into the pointer state and check its two
 * views: the events of the current frame and the pointers still held. Starting a frame empties the
 * event list but keeps held pointers, so the tests call it to separate old events from new ones.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"

namespace {

using engine::PointerInput;
using engine::PointerPhase;

TEST(PointerInput, EventsLastOneFrameAndPointersLastWhileTouching) {
    PointerInput p;
    p.beginFrame();
    p.down(PointerInput::kMouse, {10, 20});
    p.down(1, {100, 50});
    p.move(1, {110, 55});
    p.move(1, {110, 55});  // no change, no event
    // Two presses and one real move make three events, because the repeated move to the same place
    // adds none.
    ASSERT_EQ(p.events().size(), 3u);
    EXPECT_EQ(p.events()[2].phase, PointerPhase::Move);
    EXPECT_EQ(p.pointers().size(), 2u);
    ASSERT_NE(p.find(1), nullptr);
    EXPECT_EQ(p.find(1)->downPosition, glm::vec2(100, 50));
    EXPECT_EQ(p.find(1)->position, glm::vec2(110, 55));

    p.beginFrame();
    EXPECT_TRUE(p.events().empty());
    EXPECT_TRUE(p.touching());
    // The release drops touch 1 from the held pointers at once, while its event stays readable
    // until the next frame.
    p.up(1, {120, 60});
    ASSERT_EQ(p.events().size(), 1u);
    EXPECT_EQ(p.events()[0].phase, PointerPhase::Up);
    EXPECT_EQ(p.find(1), nullptr);
}

TEST(PointerInput, StrayEventsAreIgnoredOrRepaired) {
    PointerInput p;
    p.move(3, {1, 1});  // not touching: only the hover position of the mouse would follow
    p.up(3, {1, 1});
    EXPECT_TRUE(p.events().empty());
    p.move(PointerInput::kMouse, {5, 6});
    EXPECT_EQ(p.mousePosition(), glm::vec2(5, 6));
    EXPECT_TRUE(p.events().empty());
    // A second down without an up (a lost event) ends the first touch instead of doubling it.
    p.down(2, {1, 1});
    p.down(2, {9, 9});
    EXPECT_EQ(p.pointers().size(), 1u);
    // The three events are the first press, the release made up for it, and the second press.
    ASSERT_EQ(p.events().size(), 3u);
    EXPECT_EQ(p.events()[1].phase, PointerPhase::Up);
}

TEST(PointerInput, ReleaseAllLetsEveryPointerGoWhereItWas) {
    PointerInput p;
    p.down(0, {1, 2});
    p.down(4, {3, 4});
    // This clears the two press events, so the two counted below come from releaseAll alone.
    p.beginFrame();
    p.releaseAll();
    EXPECT_FALSE(p.touching());
    ASSERT_EQ(p.events().size(), 2u);
    for (const auto& e : p.events()) EXPECT_EQ(e.phase, PointerPhase::Up);
    EXPECT_EQ(p.events()[1].position, glm::vec2(3, 4));
}

}  // namespace
