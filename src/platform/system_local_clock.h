#pragma once

#include <iostream>
#include <optional>

#include "platform/local_clock.h"

namespace platform {

// The desktop's local time from the OS time zone.
class SystemLocalClock : public LocalClock {
public:
    explicit SystemLocalClock(std::ostream& notices = std::cerr) : notices_(&notices) {}

    LocalTime now() const override;

    // The broken-down OS time as a local time; none when a field is out of range.
    static std::optional<LocalTime> fromFields(int year, int month, int day, int hour, int minute, int second);

private:
    std::ostream* notices_;
};

}  // namespace platform
