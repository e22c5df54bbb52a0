#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.h"

namespace engine {
class Time;
}

namespace app {

// The local clock of a run started with --clock, a testing aid: the given date and time at
// the start of the run, moving on with the run's unscaled game time, so that a headless run
// (which runs faster than the wall clock) sees exactly as much time pass as it plays.
class RunClock final : public platform::LocalClock {
public:
    RunClock(platform::LocalTime start, const engine::Time& time) : start_(start), time_(time) {}
    platform::LocalTime now() const override;

private:
    platform::LocalTime start_;
    const engine::Time& time_;
};

// "YYYY-MM-DD HH:MM:SS" with a real date and time; none for anything else.
std::optional<platform::LocalTime> parseClockText(std::string_view text);
// The other way round: "YYYY-MM-DD HH:MM:SS".
std::string localTimeText(platform::LocalTime t);

}  // namespace app
