#pragma once

#include <chrono>

namespace platform {

// Wall-clock date and time in the player's time zone, to the second. Game code asks this
// instead of the OS so tests can set and move the time.
using LocalTime = std::chrono::local_seconds;

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTime now() const = 0;
};

}  // namespace platform
