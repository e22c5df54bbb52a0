#include <gtest/gtest.h>

#include <limits>

#include "race/race_time_text.h"

namespace {

struct TimeCase {
    float seconds;
    const char* text;
};

TEST(RaceTimeText, WritesMinutesSecondsAndCutHundredths) {
    const TimeCase cases[] = {
        {0.125f, "00 : 00 : 12"},  // cut, not rounded
        {9.87f, "00 : 09 : 87"},   // 9.8699998… rounds back to 9.87 at seven digits
        {12.5f, "00 : 12 : 50"},   // one decimal, padded
        {12.0f, "00 : 12 : 00"},   // no decimals, padded
        {60.0f, "01 : 00 : 00"},
        {61.3f, "01 : 01 : 29"},  // the fraction of the float is 0.2999992
        {600.0f, "10 : 00 : 00"},
        {6000.0f, "100 : 00 : 00"},
        {0.0f, "00 : 00 : 00"},
        {0.05f, "00 : 00 : 05"},
        {0.001f, "00 : 00 : 00"},
        {1e-9f, "00 : 00 : 00"},  // tiny values never turn into exponent digits
        {59.99f, "00 : 59 : 99"},
        {69.5f, "01 : 09 : 50"},
        {599.25f, "09 : 59 : 25"},
        {3599.75f, "59 : 59 : 75"},
        // A clock run below zero under the rescue screen, a best time stored after a time-out.
        {-0.5f, "00 : 00 : 00"},
        {-90.0f, "00 : 00 : 00"},
        {std::numeric_limits<float>::quiet_NaN(), "00 : 00 : 00"},
    };
    for (const TimeCase& c : cases) EXPECT_EQ(raceTimeText(c.seconds), c.text) << c.seconds;
}

TEST(RaceTimeText, BonusDisplaysWriteWholeSecondsAndHundredths) {
    const TimeCase cases[] = {
        {0.125f, "0 : 12s"}, {12.5f, "12 : 50s"},   {0.7f, "0 : 70s"},
        {9.0f, "9 : 00s"},   {123.4f, "123 : 40s"}, {-1.0f, "0 : 00s"},
    };
    for (const TimeCase& c : cases) EXPECT_EQ(bonusTimeText(c.seconds), c.text) << c.seconds;
}

TEST(RaceTimeText, FloatsAsTheGameWritesThem) {
    EXPECT_EQ(floatText(10.0f), "10");
    EXPECT_EQ(floatText(7.5f), "7.5");
    EXPECT_EQ(floatText(20.1f), "20.1");
    EXPECT_EQ(floatText(-3.25f), "-3.25");
}

}  // namespace
