/*
 * Keeps typed values in an ordered map, where the variant's active alternative is the key's type.
 * The getters share one lookup, and each setter replaces value and type together.
 */
#include "platform/memory_store.h"

#include <cmath>

namespace platform {

template <typename T>
T MemoryStore::get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return T{};
    // get_if gives null when the key holds another type, so an int 5 read as a float is 0.0f.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : T{};
}

std::int32_t MemoryStore::getInt(std::string_view key) const { return get<std::int32_t>(key); }

float MemoryStore::getFloat(std::string_view key) const { return get<float>(key); }

std::string MemoryStore::getString(std::string_view key) const { return get<std::string>(key); }

void MemoryStore::setInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryStore::setFloat(std::string_view key, float value) {
    // Returning before the map is touched keeps the key's earlier value.
    if (!std::isfinite(value)) return;
    values_.insert_or_assign(std::string(key), value);
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryStore::clearAll() { values_.clear(); }

std::vector<StoreEntry> MemoryStore::entries() const {
    std::vector<StoreEntry> result;
    result.reserve(values_.size());
    // The map iterates in key order, so no sort is needed.
    for (const auto& [key, value] : values_) result.push_back({key, value});
    return result;
}

}  // namespace platform
