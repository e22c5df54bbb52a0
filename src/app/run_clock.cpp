/*
 * Supplies a local clock that starts at a given time and advances with the run's unscaled game
 * time, and converts such times from and to text. parseClockText() checks only the layout itself
 * and leaves the decision on real dates to SystemLocalClock::fromFields().
 */
#include "app/run_clock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/time.h"
#include "platform/system_local_clock.h"

namespace app {

platform::LocalTime RunClock::now() const {
    // Moves in whole seconds: after 59.9 s of play the clock has advanced by 59.
    return start_ + std::chrono::seconds(static_cast<long long>(std::floor(time_.unscaledTime())));
}

std::optional<platform::LocalTime> parseClockText(std::string_view text) {
    // Fixed positions: digits everywhere but the separators.
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    // The layout check has already ensured digits in each field, so the result of from_chars needs
    // no test.
    const auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + length, value);
        return value;
    };
    return platform::SystemLocalClock::fromFields(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2),
                                                  field(17, 2));
}

std::string localTimeText(platform::LocalTime t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is never negative, even for dates before
    // 1970.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return buf;
}

}  // namespace app
