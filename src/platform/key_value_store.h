#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A stored value; the alternative is the key's type.
using StoreValue = std::variant<std::int32_t, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;

    bool operator==(const StoreEntry&) const = default;
};

// The player's persistent progress: typed values under text keys.
//
// Rules every implementation keeps, so game code and its tests see the same thing:
// - A key that was never written reads as 0, 0.0f or "".
// - A key holds exactly one value. Setting it with another type replaces the old value
//   and its type.
// - Reading a key as a type other than the one it holds gives that type's default
//   (0, 0.0f, ""), never a conversion: a float read as an int is 0, not truncated.
// - Keys and strings are byte strings (UTF-8 by convention); quotes and any other
//   characters are stored as given. Keys compare byte by byte, case-sensitively.
// - A non-finite float (NaN, infinity) is not stored: setFloat leaves the key as it
//   was, so a broken computation cannot wipe out a saved time.
// - A set is saved by the time it returns, or, when the file is locked or the disk is full,
//   kept and saved by a later retry; reads see it at once either way.
// - Sets between beginWrites() and the matching endWrites() are saved together: after a crash
//   either all of them are in the store or none (see WriteBatch).
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    // Removes every key; afterwards the store reads like a fresh installation.
    virtual void clearAll() = 0;

    // Every key with its value, in byte order of the keys; for listing and dumping.
    virtual std::vector<StoreEntry> entries() const = 0;

    // Pairs nest; the outermost endWrites() saves. A store that holds nothing on disk has
    // nothing to group.
    virtual void beginWrites() {}
    virtual void endWrites() {}
};

// The writes made in its lifetime are one: a race's results, a purchase, an upgrade.
class WriteBatch {
public:
    explicit WriteBatch(KeyValueStore* store) : store_(store) {
        if (store_) store_->beginWrites();
    }
    ~WriteBatch() {
        if (store_) store_->endWrites();
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    KeyValueStore* store_;
};

}  // namespace platform
