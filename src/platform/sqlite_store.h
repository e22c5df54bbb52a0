#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "platform/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The desktop store: one SQLite file holding the table
//   entries(key TEXT PRIMARY KEY, kind 'int' | 'float' | 'string', value)
// Every set is its own committed transaction, written to a write-ahead log that is
// flushed to the disk (synchronous=FULL) before the call returns, so a change survives
// a crash of the game or a power cut the moment it has been made.
class SqliteStore final : public KeyValueStore {
public:
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;  // set on success
        std::string error;                   // why the store could not be opened
        std::string movedAsideTo;            // where an unreadable file was moved; usually empty

        bool isValid() const { return store != nullptr; }
    };

    // Opens the store at `path`, creating the file and its missing parent folders.
    // A file that cannot be read as a store (not SQLite, another schema, damaged) is moved
    // aside to "<path>.unreadable-YYYYMMDD-HHMMSS" with its -wal/-shm/-journal companions,
    // one line saying so goes to `notices`, and a fresh store is started. A store written
    // by a newer version of the game, a locked or read-only file, or a folder that cannot
    // be written are errors instead: nothing is moved. `notices` must outlive the store;
    // failed saves are reported there too, once per run of failures.
    static OpenResult open(const std::string& path, std::ostream& notices = std::cerr);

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

    // Why the last set or clear was not saved (disk full, file locked too long, ...);
    // empty when it was. The game carries on either way; the command line reports it.
    const std::string& writeError() const { return writeError_; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqliteStore(std::string path, sqlite3* db, std::ostream& notices);
    bool prepareStatements();
    sqlite3_stmt* findValue(std::string_view key, const char* kind) const;
    bool write(sqlite3_stmt* statement, int bindRc, std::string_view what);
    template <typename BindValue>
    void upsert(std::string_view key, const char* kind, BindValue bindValue);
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
};

}  // namespace platform
