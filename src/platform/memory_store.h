#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/key_value_store.h"

namespace platform {

// A store that lives in memory only; the fake that game tests use.
class MemoryStore final : public KeyValueStore {
public:
    std::int32_t getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getString(std::string_view key) const override;

    void setInt(std::string_view key, std::int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    void clearAll() override;
    std::vector<StoreEntry> entries() const override;

private:
    template <typename T>
    T get(std::string_view key) const;

    // std::less<> lets lookups take a string_view without building a string; std::string
    // compares as unsigned bytes, the same order as the SQLite store.
    std::map<std::string, StoreValue, std::less<>> values_;
};

}  // namespace platform
