/*
 * Feeds raw key, axis and button changes into Input and checks what it answers in the same frame
 * and the next. Setters take effect at once, while beginFrame clears the pressed and released
 * edges and leaves held state alone. Axes and the Jump button each merge several sources, so the
 * tests mostly check how those sources combine.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Key;

TEST(Input, KeysReportPressedAndReleasedForOneFrameOnly) {
    Input in;
    in.beginFrame();
    in.setKey(Key::PageUp, true);
    EXPECT_TRUE(in.getKey(Key::PageUp));
    EXPECT_TRUE(in.getKeyDown(Key::PageUp));
    // The held state is already true here, so the call changes nothing; the check that follows
    // beginFrame shows that no press is carried over.
    in.setKey(Key::PageUp, true);  // repeats of a held key are no new press
    in.beginFrame();
    EXPECT_TRUE(in.getKey(Key::PageUp));
    EXPECT_FALSE(in.getKeyDown(Key::PageUp));
    in.setKey(Key::PageUp, false);
    EXPECT_TRUE(in.getKeyUp(Key::PageUp));
    EXPECT_FALSE(in.getKey(Key::PageUp));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp(Key::PageUp));
}

TEST(Input, AxesComeFromArrowsAndLettersElseFromTheAnalogueValue) {
    Input in;
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    in.setAxis("Horizontal", 0.4f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.4f);
    // The analogue value stays at 0.4 underneath; the key hides it and does not add to it, or the
    // result would be -0.6.
    in.setKey(Key::A, true);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f);  // a held key wins over the stick
    in.setKey(Key::RightArrow, true);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);  // opposite keys cancel
    in.setKey(Key::A, false);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    in.setKey(Key::W, true);
    EXPECT_EQ(in.getAxis("Vertical"), 1.0f);
    // Set while W is held, so it shows only after W is let go; -7 then reads as -1.
    in.setAxis("Vertical", -7.0f);
    in.setKey(Key::W, false);
    EXPECT_EQ(in.getAxis("Vertical"), -1.0f);  // clamped
    EXPECT_EQ(in.getAxis("NoSuchAxis"), 0.0f);
}

TEST(Input, JumpIsTheSpaceKeyOrTheBackendsButtonWithOneEdgeEach) {
    Input in;
    in.setKey(Key::Space, true);
    EXPECT_TRUE(in.getButton("Jump"));
    EXPECT_TRUE(in.getButtonDown("Jump"));
    in.beginFrame();
    in.setButton("Jump", true);  // a second source while the first is held: no new press
    EXPECT_FALSE(in.getButtonDown("Jump"));
    in.setKey(Key::Space, false);
    EXPECT_FALSE(in.getButtonUp("Jump"));  // still held by the other source
    in.beginFrame();
    in.setButton("Jump", false);
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_FALSE(in.getButton("Jump"));
    in.beginFrame();
    in.setKey(Key::Space, true);  // a tap within one frame shows both edges
    in.setKey(Key::Space, false);
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButtonUp("Jump"));
}

TEST(Input, ReleaseAllLetsEveryHeldKeyGo) {
    Input in;
    in.setKey(Key::LeftShift, true);
    in.setAxis("Vertical", 1.0f);
    // Ends the frame of the press first, so that the edge seen below can only come from
    // releaseAll.
    in.beginFrame();
    in.releaseAll();
    EXPECT_FALSE(in.getKey(Key::LeftShift));
    EXPECT_TRUE(in.getKeyUp(Key::LeftShift));
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
}

TEST(Input, KeyNamesRoundTrip) {
    // Starts at 1, so the enum's zero value is left out; Count is the end of the range and not a
    // key.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key) << engine::keyName(key);
    }
    // Lower case with a hyphen is accepted as well; an unknown name gives an empty optional.
    EXPECT_EQ(engine::keyFromName("page-up"), Key::PageUp);
    EXPECT_FALSE(engine::keyFromName("hyper").has_value());
}

}  // namespace
