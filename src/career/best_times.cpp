#include "career/best_times.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace career {

namespace {

// The level of a key "LV<digits>_BT", or -1.
std::int32_t levelOfBestTimeKey(std::string_view key) {
    if (key.size() < 6 || key.substr(0, 2) != "LV" || key.substr(key.size() - 3) != "_BT") return -1;
    const std::string_view digits = key.substr(2, key.size() - 5);
    if (digits.empty() || digits.size() > 6 || (digits.size() > 1 && digits[0] == '0')) return -1;
    std::int32_t level = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        level = level * 10 + (c - '0');
    }
    return level;
}

}  // namespace

std::string bestTimeKey(std::int32_t level) { return "LV" + std::to_string(level) + "_BT"; }

void recordBestTime(platform::KeyValueStore& store, std::int32_t level, float raceSeconds) {
    if (!std::isfinite(raceSeconds) || raceSeconds <= 0.0f) return;
    const std::string key = bestTimeKey(level);
    const float best = store.getFloat(key);
    if (best > 0.0f && raceSeconds >= best) return;
    store.setFloat(key, raceSeconds);
    // A store that holds a best time of this rule must never be upgraded again.
    if (store.getInt(kBestTimeFormatKey) < kBestTimeFormat) store.setInt(kBestTimeFormatKey, kBestTimeFormat);
}

void upgradeBestTimes(platform::KeyValueStore& store) {
    if (store.getInt(kBestTimeFormatKey) >= kBestTimeFormat) return;
    std::vector<std::int32_t> levels;
    for (const platform::StoreEntry& entry : store.entries()) {
        const std::int32_t level = levelOfBestTimeKey(entry.key);
        if (level >= 0 && isCheckpointLevel(level)) levels.push_back(level);
    }
    // Nothing of the old rule (a fresh store, or sprints only): left as it is, unmarked; the
    // first best time written marks it.
    if (levels.empty()) return;
    const platform::WriteBatch batch(&store);
    for (const std::int32_t level : levels) {
        const std::string key = bestTimeKey(level);
        const float old = store.getFloat(key);
        if (old == 0.0f) continue;
        store.setFloat(key + "Left", old);
        store.setFloat(key, 0.0f);
    }
    store.setInt(kBestTimeFormatKey, kBestTimeFormat);
}

}  // namespace career
