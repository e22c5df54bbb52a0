// The contract both stores keep; the game's tests use the memory store in place of the
// SQLite one, so the two must not drift apart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "platform/memory_store.h"
#include "platform/sqlite_store.h"
#include "temp_dir.h"

namespace {

using platform::KeyValueStore;
using platform::StoreEntry;
using platform::StoreValue;

// Nothing outlives the returned store here, so the maker needs no state of its own.
struct MemoryStoreMaker {
    std::unique_ptr<KeyValueStore> make() { return std::make_unique<platform::MemoryStore>(); }
};

struct SqliteStoreMaker {
    TempDir dir;
    std::unique_ptr<KeyValueStore> make() {
        auto opened = platform::SqliteStore::open(dir.file("progress.db"));
        // EXPECT is used because ASSERT returns without a value and so compiles only in functions
        // returning void.
        EXPECT_TRUE(opened.isValid()) << opened.error;
        return std::move(opened.store);
    }
};

// Member order matters: the store is built from the maker, and it is destroyed before the maker,
// so the SQLite file is closed before its TempDir is removed.
template <typename Maker>
class KeyValueStoreTest : public testing::Test {
protected:
    Maker maker;
    std::unique_ptr<KeyValueStore> store = maker.make();
};

using Makers = testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(KeyValueStoreTest, Makers);

// Reads `key` as the type of `expected`.
StoreValue readAs(const KeyValueStore& store, const std::string& key, const StoreValue& expected) {
    // The cases follow the order of the alternatives in StoreValue: integer, float, then string.
    // Reordering the variant would silently pick the wrong getter.
    switch (expected.index()) {
        case 0:
            return store.getInt(key);
        case 1:
            return store.getFloat(key);
        default:
            return store.getString(key);
    }
}

void write(KeyValueStore& store, const std::string& key, const StoreValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The setter is chosen by the exact type held, with no conversion, so 3.0f goes to
            // setFloat and "42" to setString.
            if constexpr (std::is_same_v<T, std::int32_t>)
                store.setInt(key, v);
            else if constexpr (std::is_same_v<T, float>)
                store.setFloat(key, v);
            else
                store.setString(key, v);
        },
        value);
}

TYPED_TEST(KeyValueStoreTest, NeverWrittenKeysReadAsDefaults) {
    EXPECT_EQ(this->store->getInt("PL_Money"), 0);
    EXPECT_EQ(this->store->getFloat("PL_AirTime"), 0.0f);
    EXPECT_EQ(this->store->getString("gameID_pref"), "");
    EXPECT_TRUE(this->store->entries().empty());
}

TYPED_TEST(KeyValueStoreTest, EveryValueReadsBackExactly) {
    // The string with a NUL is given its length of 3, since building it from the literal alone
    // would stop after the a.
    const std::map<std::string, StoreValue> values = {
        {"int/zero", 0},
        {"int/min", std::numeric_limits<std::int32_t>::min()},
        {"int/max", std::numeric_limits<std::int32_t>::max()},
        {"float/tenth", 0.1f},
        {"float/whole", 3.0f},  // must stay a float, not turn into the int 3
        {"float/lowest", std::numeric_limits<float>::lowest()},
        {"float/tiniest", std::numeric_limits<float>::denorm_min()},
        {"string/empty", std::string()},
        {"string/digits", std::string("42")},  // must stay text, not turn into a number
        {"string/nul", std::string("a\0b", 3)},
        {"string/long", std::string(100000, 'x')},
    };
    for (const auto& [key, value] : values) write(*this->store, key, value);

    for (const auto& [key, value] : values) EXPECT_EQ(readAs(*this->store, key, value), value) << key;
    // A std::map iterates in key order, so this list also demands that entries() come back sorted
    // by key, not in the order of writing.
    std::vector<StoreEntry> expected;
    for (const auto& [key, value] : values) expected.push_back({key, value});
    EXPECT_EQ(this->store->entries(), expected);
}

TYPED_TEST(KeyValueStoreTest, AKeyHoldsOneValueAndOtherTypesReadAsDefaults) {
    KeyValueStore& store = *this->store;
    store.setInt("k", 7);
    // The integer 7 must not be converted to 7.0f; a getter of another type acts as if the key had
    // never been written.
    EXPECT_EQ(store.getFloat("k"), 0.0f);
    EXPECT_EQ(store.getString("k"), "");

    store.setFloat("k", 2.5f);
    EXPECT_EQ(store.getInt("k"), 0);  // not truncated to 2
    EXPECT_EQ(store.getFloat("k"), 2.5f);

    store.setString("k", "9");
    EXPECT_EQ(store.getInt("k"), 0);  // not parsed
    EXPECT_EQ(store.getFloat("k"), 0.0f);
    // One entry remains after three writes of different types, so a write replaces the old value
    // whatever its type was.
    EXPECT_EQ(store.entries(), (std::vector<StoreEntry>{{"k", std::string("9")}}));

    store.setInt("k", 1);
    EXPECT_EQ(store.getString("k"), "");
    EXPECT_EQ(store.entries(), (std::vector<StoreEntry>{{"k", 1}}));

    store.setString("k", std::string_view());  // a null view is still the empty string
    EXPECT_EQ(store.entries(), (std::vector<StoreEntry>{{"k", std::string()}}));
}

// A NaN or infinity is dropped without a trace: an existing key keeps 41.25, and a key that was
// never written does not come into being.
TYPED_TEST(KeyValueStoreTest, NonFiniteFloatsLeaveTheKeyAsItWas) {
    KeyValueStore& store = *this->store;
    store.setFloat("LV0_BT", 41.25f);
    store.setFloat("LV0_BT", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("LV0_BT", std::numeric_limits<float>::infinity());
    store.setFloat("never", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.entries(), (std::vector<StoreEntry>{{"LV0_BT", 41.25f}}));
}

TYPED_TEST(KeyValueStoreTest, ClearAllReadsLikeAFreshInstallation) {
    KeyValueStore& store = *this->store;
    store.setInt("FIR_TIME", 1);
    store.setFloat("PL_MSTime", 3.5f);
    store.setString("OFFER_START", "2024-05-01 10:00:00");
    store.clearAll();
    EXPECT_EQ(store.getInt("FIR_TIME"), 0);
    EXPECT_EQ(store.getFloat("PL_MSTime"), 0.0f);
    EXPECT_EQ(store.getString("OFFER_START"), "");
    EXPECT_TRUE(store.entries().empty());

    // Clearing must leave the store open and writable, not just empty.
    store.setInt("PL_Money", 200);
    EXPECT_EQ(store.getInt("PL_Money"), 200);
}

TYPED_TEST(KeyValueStoreTest, KeysAndStringsKeepQuotesAndUtf8) {
    KeyValueStore& store = *this->store;
    // Quotes and SQL fragments have to pass through as plain data, both as keys and as values. A
    // store that pasted them into its statements would fail or lose entries here.
    const std::map<std::string, std::string> values = {
        {"O'Brien", "it's \"fast\""},  {"'; DROP TABLE entries; --", "x'); DELETE FROM entries; --"},
        {"车手", "街头赛车 🏍"}, {"LV10_Stars", "upper"},
        {"lv10_stars", "lower"},  // keys are case-sensitive
    };
    for (const auto& [key, value] : values) store.setString(key, value);

    // std::string compares bytes as unsigned values, so the apostrophe key comes first, then
    // LV10_Stars, O'Brien and lv10_stars, and the Chinese key last. A locale-aware or case-blind
    // order would not match.
    std::vector<StoreEntry> expected;
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store.getString(key), value) << key;
        expected.push_back({key, value});
    }
    EXPECT_EQ(store.entries(), expected);  // byte order, the same in both stores
}

}  // namespace
