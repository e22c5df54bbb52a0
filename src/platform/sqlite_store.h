#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct SqliteStoreOptions {
    // The game keeps backups (one at each start, one a day while it runs, the newest
    // SqliteStore::kKeptBackups beside the store); the command line only reads and edits.
    bool keepBackups = false;
};

// The desktop store: one SQLite file holding the table
//   entries(key TEXT PRIMARY KEY, kind 'int' | 'float' | 'string', value)
// Every set outside a batch, and every batch, is one committed transaction, written to a
// write-ahead log that is flushed to the disk (synchronous=FULL) before the call returns, so
// a change survives a crash of the game or a power cut the moment it has been made.
// A transaction that cannot be committed (the file locked by another program longer than the
// lock wait, a full disk) is kept in memory, in order, seen by every read, and committed by
// the next write or retry; the caller's frame never waits on it.
class SqliteStore final : public KeyValueStore {
public:
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;  // set on success
        std::string error;                   // why the store could not be opened
        std::string movedAsideTo;            // where an unreadable file was moved; usually empty
        std::string restoredFrom;            // the backup put in its place, if there was a good one

        bool isValid() const { return store != nullptr; }
    };

    // Opens the store at `path`, creating the file and its missing parent folders.
    // A file that cannot be read as a store (not SQLite, another schema, damaged) is moved
    // aside to "<path>.unreadable-YYYYMMDD-HHMMSS" with its -wal/-shm/-journal companions,
    // one line saying so goes to `notices`, and the newest backup that reads as a store is put
    // in its place (or, with none, a fresh store is started). A store written
    // by a newer version of the game, a locked or read-only file, or a folder that cannot
    // be written are errors instead: nothing is moved. `notices` must outlive the store;
    // failed saves are reported there too, once per run of failures.
    using OpenOptions = SqliteStoreOptions;
    static constexpr int kKeptBackups = 5;
    static OpenResult open(const std::string& path, std::ostream& notices = std::cerr, OpenOptions options = {});

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getString(std::string_view key) const override;

    void setInt(std::string_view key, std::int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    void clearAll() override;
    std::vector<StoreEntry> entries() const override;

    const std::string& path() const { return path_; }

    void beginWrites() override;
    void endWrites() override;

    // Why the writes kept in memory could not be saved (disk full, file locked, ...); empty
    // when everything is saved. The game carries on either way; the command line reports it.
    const std::string& writeError() const { return writeError_; }
    bool hasUnsavedWrites() const { return !unsaved_.empty(); }
    // Tries again to save what is kept, at most every quarter second; true when all is saved.
    bool retryUnsavedWrites();
    // One last try that may wait up to `lockWaitMs` for another program's lock (at exit).
    bool saveUnsavedNow(int lockWaitMs);
    // How long a read or a save waits for another program's lock; the game keeps it well
    // under a frame, the command line may wait longer.
    void setLockWait(int milliseconds);

    // Called before each statement of a save, for fault-injection tests.
    void setBeforeWriteStepForTesting(std::function<void()> hook) { beforeWriteStep_ = std::move(hook); }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // One write of a transaction; no key means "clear everything".
    struct Write {
        std::optional<std::string> key;
        StoreValue value;
    };
    using Transaction = std::vector<Write>;

    SqliteStore(std::string path, sqlite3* db, std::ostream& notices);
    bool prepareStatements();
    sqlite3_stmt* findValue(std::string_view key, const char* kind) const;
    template <typename T>
    std::optional<T> unsavedValue(std::string_view key) const;
    void record(Write write);
    bool saveUnsaved();
    bool commit(const Transaction& transaction, std::string& error);
    bool step(sqlite3_stmt* statement, const Write& write);
    void readFailed(std::string_view key) const;

    std::string path_;
    sqlite3* db_;
    std::ostream* notices_;
    Statement select_;
    Statement upsert_;
    Statement clear_;
    Statement list_;
    std::string writeError_;
    mutable bool readFailing_ = false;

    int batchDepth_ = 0;
    Transaction batch_;                // the open batch
    std::deque<Transaction> unsaved_;  // closed transactions not committed yet, oldest first
    // What reads see before the file: every write of unsaved_ and batch_, latest last.
    std::map<std::string, StoreValue, std::less<>> overlay_;
    bool overlayCleared_ = false;
    std::chrono::steady_clock::time_point lastTry_{};
    int lockWaitMs_;
    std::function<void()> beforeWriteStep_;
    bool keepBackups_ = false;
    std::chrono::system_clock::time_point lastBackup_{};
    void backUpIfDue();
};

}  // namespace platform
