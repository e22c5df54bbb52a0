#pragma once

#include <string>

// The one way the game writes a time on screen: minutes : seconds : hundredths,
// "00 : 12 : 50" for 12.5 s, "01 : 01 : 29" for 61.3 s. Hundredths are cut, not rounded,
// after the value is rounded to seven significant digits (a 32-bit float shows no more), so
// 0.125 s reads "00 : 00 : 12". Minutes are never capped: 6000 s is "100 : 00 : 00".
// A negative time (a checkpoint clock run past zero, a best time stored after a time-out)
// is shown as zero: a player never sees the clock below "00 : 00 : 00".
std::string raceTimeText(float seconds);

// The small live displays of air time and top-speed time: whole seconds, " : ", the
// hundredths as above, "s" ("0 : 12s" for 0.125 s, "12 : 50s" for 12.5 s). A spell of 100 s
// or more shows all its whole seconds ("123 : 40s"); negative values show as zero.
std::string bonusTimeText(float seconds);

// The shared hundredths rule: the first two digits after the decimal point of the value
// (from 60 s on, of its fractional part) rounded to seven significant digits and written
// without an exponent, padded with "0". Negative values give "00".
std::string hundredthsText(float seconds);

// A float as the game writes it in texts and log lines: at most seven significant digits,
// no trailing zeros, no exponent for everyday values (10 -> "10", 7.5 -> "7.5").
std::string floatText(float value);
