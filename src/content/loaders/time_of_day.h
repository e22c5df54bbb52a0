#pragma once

#include <optional>
#include <string>

namespace content {

// When a level is ridden: the track's own daylight look, a dusk sky with the street lights
// coming on, or a night sky under lit lamps and windows.
enum class TimeOfDay { Day, Dusk, Night };

inline const char* timeOfDayName(TimeOfDay time) {
    switch (time) {
        case TimeOfDay::Dusk: return "dusk";
        case TimeOfDay::Night: return "night";
        case TimeOfDay::Day: break;
    }
    return "day";
}

inline std::optional<TimeOfDay> timeOfDayFromName(const std::string& name) {
    for (TimeOfDay t : {TimeOfDay::Day, TimeOfDay::Dusk, TimeOfDay::Night})
        if (name == timeOfDayName(t)) return t;
    return std::nullopt;
}

}  // namespace content
