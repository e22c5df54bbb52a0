#include "career/best_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/memory_store.h"

namespace {

// A store of an older version: checkpoint levels (odd) hold clock readings, not race times.
TEST(BestTimes, AnOlderStoresCheckpointRecordsAreSetAsideOnceAndSprintsKept) {
    platform::MemoryStore store;
    store.setFloat("LV0_BT", 95.5f);
    store.setFloat("LV1_BT", 12.5f);   // the least time left ever seen
    store.setFloat("LV3_BT", -0.25f);  // a time-out
    store.setFloat("LV4_BT", 120.0f);
    store.setFloat("LV01_BT", 3.0f);   // no level's key: left alone
    store.setInt("LV1_Stars", 2);
    career::upgradeBestTimes(store);
    EXPECT_FLOAT_EQ(store.getFloat("LV0_BT"), 95.5f);
    EXPECT_FLOAT_EQ(store.getFloat("LV4_BT"), 120.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV1_BT"), 0.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV1_BTLeft"), 12.5f);
    EXPECT_FLOAT_EQ(store.getFloat("LV3_BT"), 0.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV3_BTLeft"), -0.25f);
    EXPECT_FLOAT_EQ(store.getFloat("LV01_BT"), 3.0f);
    EXPECT_EQ(store.getInt("LV1_Stars"), 2);
    EXPECT_EQ(store.getInt("BT_Format"), 2);

    // A best time of the new rule is never taken for an old one.
    career::recordBestTime(store, 1, 80.0f);
    career::upgradeBestTimes(store);
    EXPECT_FLOAT_EQ(store.getFloat("LV1_BT"), 80.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV1_BTLeft"), 12.5f);
}

TEST(BestTimes, AFreshStoreStaysEmptyAndItsFirstBestTimeMarksIt) {
    platform::MemoryStore store;
    career::upgradeBestTimes(store);
    EXPECT_TRUE(store.entries().empty());
    career::recordBestTime(store, 3, 70.0f);
    EXPECT_EQ(store.getInt("BT_Format"), 2);
    career::upgradeBestTimes(store);  // as at the next start
    EXPECT_FLOAT_EQ(store.getFloat("LV3_BT"), 70.0f);
}

TEST(BestTimes, OnlyARealQuickerTimeIsStored) {
    platform::MemoryStore store;
    for (float none : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
        career::recordBestTime(store, 0, none);
    EXPECT_TRUE(store.entries().empty());
    career::recordBestTime(store, 0, 60.0f);
    career::recordBestTime(store, 0, 61.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV0_BT"), 60.0f);
    career::recordBestTime(store, 0, 59.0f);
    EXPECT_FLOAT_EQ(store.getFloat("LV0_BT"), 59.0f);
}

}  // namespace
