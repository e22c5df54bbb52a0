// Saves that never wait on a frame, the lock one game holds on its store, and the rolling
// backups that stand in for a damaged store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sqlite_store.h"
#include "platform/store_backups.h"
#include "platform/store_lock.h"
#include "temp_dir.h"

namespace {

using platform::SqliteStore;
namespace fs = std::filesystem;

// Another program's connection holding the store's write lock until it is destroyed.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(StoreSaving, ALockedStoreKeepsTheSavesReadsThemBackAndSavesThemOnceFree) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    std::ostringstream notices;
    auto opened = SqliteStore::open(path, notices);
    ASSERT_TRUE(opened.isValid());
    SqliteStore& store = *opened.store;
    store.setLockWait(20);
    store.setInt("PL_Money", 100);
    {
        WriteLock other(path);
        const auto before = std::chrono::steady_clock::now();
        {
            platform::WriteBatch results(&store);
            store.setInt("PL_Money", store.getInt("PL_Money") + 300);
            store.setInt("Level1_UL", 1);
        }
        store.setFloat("Level0_BT", 31.5f);
        // Without waiting for the other program: two seconds per save used to freeze a frame.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
        EXPECT_TRUE(store.hasUnsavedWrites());
        EXPECT_NE(store.writeError().find("locked"), std::string::npos) << store.writeError();
        EXPECT_EQ(store.getInt("PL_Money"), 400);
        EXPECT_EQ(store.entries().size(), 3u);
        EXPECT_FALSE(store.saveUnsavedNow(0));
    }
    EXPECT_TRUE(store.saveUnsavedNow(0));
    EXPECT_FALSE(store.hasUnsavedWrites());
    const std::string told = notices.str();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << "one line when saving failed, one when it recovered:\n"
                                                             << told;
    opened.store.reset();
    auto again = SqliteStore::open(path);
    EXPECT_EQ(again.store->getInt("PL_Money"), 400);
    EXPECT_EQ(again.store->getInt("Level1_UL"), 1);
    EXPECT_FLOAT_EQ(again.store->getFloat("Level0_BT"), 31.5f);
}

TEST(StoreSaving, ASecondGameOnTheSameStoreIsToldAtStart) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    auto first = platform::StoreLock::take(path);
    ASSERT_TRUE(first.lock) << first.error;
    // Another process: flock locks belong to the open file, so a child shows what a second game sees.
    const pid_t child = fork();
    if (child == 0) {
        const auto second = platform::StoreLock::take(path);
        const bool told = !second.lock && second.error.find("another game is running on store file '" + path +
                                                            "' (process " + std::to_string(getppid()) + ")") == 0;
        _exit(told ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    first.lock.reset();
    EXPECT_TRUE(platform::StoreLock::take(path).lock) << "free again once the first game ends";
}

// A first start: the default store's folder does not exist yet when the lock is taken.
TEST(StoreSaving, TheLockIsTakenInAStoreFolderNotMadeYet) {
    TempDir dir;
    const std::string path = dir.file("home/.local/share/motostreet/progress.db");
    const auto taken = platform::StoreLock::take(path);
    EXPECT_TRUE(taken.lock) << taken.error;
    EXPECT_TRUE(std::filesystem::exists(path + ".lock"));
    const std::string blocked = dir.file("file");
    { std::ofstream(blocked) << "x"; }
    const auto refused = platform::StoreLock::take(blocked + "/progress.db");
    EXPECT_FALSE(refused.lock);
    EXPECT_EQ(refused.error.rfind("cannot create folder '" + blocked + "' for store file", 0), 0u) << refused.error;
}

TEST(StoreBackups, EachStartBacksUpAndTheNewestFiveAreKept) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    for (int start = 1; start <= 7; ++start) {
        auto opened = SqliteStore::open(path, std::cerr, {.keepBackups = true});
        ASSERT_TRUE(opened.isValid());
        opened.store->setInt("starts", start);
    }
    const auto backups = platform::storeBackups(path);
    ASSERT_EQ(backups.size(), 5u);
    // The newest was made at the seventh start, before it counted itself.
    auto newest = SqliteStore::open(backups.front());
    ASSERT_TRUE(newest.isValid()) << newest.error;
    EXPECT_EQ(newest.store->getInt("starts"), 6);
}

TEST(StoreBackups, ADamagedStoreIsSetAsideAndTheNewestGoodBackupRestored) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    {
        auto opened = SqliteStore::open(path, std::cerr, {.keepBackups = true});
        opened.store->setInt("PL_Money", 5000);
    }
    {
        auto opened = SqliteStore::open(path, std::cerr, {.keepBackups = true});  // backs up 5000
        opened.store->setInt("PL_Money", 6000);
    }
    // A newer backup that is itself damaged is passed over.
    writeBytes(path + ".backup-99991231-235959", "garbage that is no database");
    writeBytes(path, "SQLite format 3" + std::string(4096, 'x'));
    fs::remove(path + "-wal");
    std::ostringstream notices;
    auto opened = SqliteStore::open(path, notices, {.keepBackups = true});
    ASSERT_TRUE(opened.isValid()) << opened.error;
    EXPECT_EQ(opened.store->getInt("PL_Money"), 5000);
    EXPECT_NE(opened.restoredFrom.find(".backup-2"), std::string::npos) << opened.restoredFrom;
    EXPECT_EQ(readBytes(opened.movedAsideTo), "SQLite format 3" + std::string(4096, 'x')) << "kept aside as it was";
    const std::string told = notices.str();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("restored the backup"), std::string::npos) << told;
}

}  // namespace
