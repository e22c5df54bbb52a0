#pragma once

#include <cstdint>
#include <string>

#include "platform/key_value_store.h"

// A level's best time, "LV<i>_BT": the fewest seconds from "GO!" to the finish of a finished
// sprint or a won checkpoint race, the same measure as the level's best replay. 0 = none.
//
// Stores written before this rule hold, for checkpoint levels, the smallest clock reading
// left at any result (a time-out's at or below zero): a record that could never be beaten.
// upgradeBestTimes() moves those aside once (docs/store.md).
namespace career {

std::string bestTimeKey(std::int32_t level);

// Even levels are sprints, odd ones checkpoint races (docs/tracks.md).
inline bool isCheckpointLevel(std::int32_t level) { return level % 2 == 1; }

// Stores `raceSeconds` as the level's best when there is none yet or it is quicker. A value
// that is no time (0, negative, not finite) is never stored.
void recordBestTime(platform::KeyValueStore& store, std::int32_t level, float raceSeconds);

// Once per store, before any race: each checkpoint level's old best time goes to
// "LV<i>_BTLeft" (kept, not shown) and its best time is cleared; "BT_Format" 2 marks the store
// as done (recordBestTime marks it too). Sprints' best times already were race times and stay.
// One transaction.
void upgradeBestTimes(platform::KeyValueStore& store);

inline constexpr const char* kBestTimeFormatKey = "BT_Format";
inline constexpr std::int32_t kBestTimeFormat = 2;

}  // namespace career
