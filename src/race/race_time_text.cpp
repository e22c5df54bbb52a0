#include "race/race_time_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace {

// Times past this are not a race any more (a broken stored value); they show as this many
// seconds rather than overflowing the whole-second count.
constexpr double kLongestShownTime = 1e12;

float shownTime(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

std::int64_t wholeSeconds(float seconds) {
    return static_cast<std::int64_t>(std::min<double>(shownTime(seconds), kLongestShownTime));
}

std::string twoDigits(std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string hundredthsText(float seconds) {
    float v = shownTime(seconds);
    // From a minute on only the fraction is written: seven significant digits of 61.3 would
    // leave a single decimal.
    if (v >= 60.0f) v = std::fmod(v, 1.0f);
    if (v == 0.0f) return "00";

    // Seven significant digits as d.dddddde±x, then placed as plain decimal.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    std::string digits;
    digits += sci[0];
    digits.append(sci.substr(2, e - 2));

    // Digits after the decimal point of the plain form.
    std::string fraction;
    if (exponent < 0)
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    else if (static_cast<std::size_t>(exponent) + 1 < digits.size())
        fraction = digits.substr(static_cast<std::size_t>(exponent) + 1);
    fraction.resize(2, '0');  // cut, or padded when there are fewer than two decimals
    return fraction;
}

std::string raceTimeText(float seconds) {
    const float t = shownTime(seconds);
    const std::string cc = hundredthsText(t);
    const std::int64_t s = wholeSeconds(t);
    if (t < 60.0f) return "00 : " + twoDigits(s) + " : " + cc;
    const std::int64_t m = s / 60;
    const std::int64_t r = s % 60;
    return (s < 600 ? "0" : "") + std::to_string(m) + " : " + twoDigits(r) + " : " + cc;
}

std::string bonusTimeText(float seconds) {
    return std::to_string(wholeSeconds(seconds)) + " : " + hundredthsText(seconds) + "s";
}

std::string floatText(float value) {
    std::ostringstream out;
    out << std::setprecision(7) << value;
    return out.str();
}
