/*
 * Splits the current time into local fields with localtime_r and has fromFields() check and
 * combine them, with UTC as the fallback when either step fails.
 */
#include "platform/system_local_clock.h"

#include <ctime>

namespace platform {

std::optional<LocalTime> SystemLocalClock::fromFields(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // Checked before the casts to unsigned below, where a negative value would wrap.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // 60 is a leap second some systems report; the game's clock never needs it.
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
        return std::nullopt;
    }
    // A 60th second is held at 59, so 23:59:60 gives 23:59:59 instead of rolling into the next
    // day.
    return local_days{date} + hours{hour} + minutes{minute} + seconds{second > 59 ? 59 : second};
}

LocalTime SystemLocalClock::now() const {
    using namespace std::chrono;
    const std::time_t t = system_clock::to_time_t(system_clock::now());
    std::tm fields{};
    if (localtime_r(&t, &fields) != nullptr) {
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
        if (auto local = fromFields(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                                    fields.tm_min, fields.tm_sec)) {
            return *local;
        }
    }
    // Without a usable time zone, UTC is the closest honest answer.
    *notices_ << "local time unavailable from the OS; using UTC\n";
    return LocalTime{floor<seconds>(system_clock::now()).time_since_epoch()};
}

}  // namespace platform
