/*
 * Keeps typed key-value progress in an SQLite file and holds back writes that cannot be saved yet.
 * Opening checks the file, sets up an empty one, or moves an unreadable one aside and tries the
 * backups, before a store object takes over the connection. A set or clear goes into an in-memory
 * overlay and a batch; a finished batch joins a queue that is committed front first, one
 * transaction per batch. Reads ask the overlay before the table, so they see writes the disk does
 * not have yet. A failed commit stays at the front of the queue until a retry, an explicit save or
 * the destructor gets it through.
 */
#include "platform/sqlite_store.h"

#include "platform/store_backups.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours in the SQLite header ("MoSt"), so a foreign database that
// happens to have a table called "entries" is still recognised as foreign.
constexpr std::int64_t kApplicationId = 0x4D6F5374;
// Kept in the file's user_version. connect() also compares the stored CREATE text with
// kCreateTable character for character, so even a change of spacing there makes existing stores
// read as an unknown schema and be moved aside.
constexpr std::int64_t kSchemaVersion = 1;

// STRICT keeps "value" in the storage class it was written with (no text-to-number
// affinity), and the CHECK keeps kind and value in step and within the ranges of the
// game's 32-bit types, so whatever the file holds can be read back without surprises.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (\n"
    "  key TEXT PRIMARY KEY NOT NULL,\n"
    "  kind TEXT NOT NULL,\n"
    "  value ANY NOT NULL,\n"
    "  CHECK ((kind = 'int' AND typeof(value) = 'integer'\n"
    "          AND value BETWEEN -2147483648 AND 2147483647)\n"
    "      OR (kind = 'float' AND typeof(value) = 'real'\n"
    "          AND abs(value) <= 3.4028234663852886e38)\n"
    "      OR (kind = 'string' AND typeof(value) = 'text'))\n"
    ") STRICT, WITHOUT ROWID";

// Companions SQLite keeps beside the database. They belong to the file they sit beside:
// a log left next to a fresh store would be replayed into it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Another process (the command line next to a running game) may hold the write lock
// for a moment; wait for it rather than fail the save.
constexpr int kBusyTimeoutMs = 2000;

// Closes a connection that open() gives up on, including the null handle of a failed open. Once
// open() calls release(), SqliteStore's destructor closes the handle instead.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Resets a kept statement when the call that used it ends, so no read stays open
// (an open read holds back the log checkpoint) and no bound text outlives its call.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means SQLite keeps the pointer and takes no copy, so the text must stay alive
    // until the statement has been stepped and its bindings cleared, which ResetOnExit does at the
    // end of the calling scope.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// For messages: a quote inside the text is not doubled, so the result is not an SQL literal.
std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

// The whole answer of a small query, with each column as text. After an error, rows may still hold
// what was read before it.
struct QueryResult {
    int rc = SQLITE_OK;
    std::vector<std::vector<std::string>> rows;  // NULL columns read as ""
};

QueryResult query(sqlite3* db, const char* sql) {
    QueryResult result;
    sqlite3_stmt* statement = nullptr;
    result.rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result.rc != SQLITE_OK) return result;
    while ((result.rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = result.rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.emplace_back(text ? text : "");
        }
    }
    sqlite3_finalize(statement);
    // A finished query ends on SQLITE_DONE; turning that into SQLITE_OK gives callers one success
    // code to test, whether or not there were rows.
    if (result.rc == SQLITE_DONE) result.rc = SQLITE_OK;
    return result;
}

// Gives the first column of the first row. A failed query and one without rows both come back as
// nullopt, so connect() asks the connection for the error code.
std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::int64_t> value;
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// Decides what open() does with the file: ours is used as it stands, empty gets the table,
// unreadable is moved aside, and failed leaves the file in place and ends the open with an error.
enum class Verdict { ours, empty, unreadable, failed };

struct Connection {
    Db db;
    Verdict verdict = Verdict::failed;
    std::string detail;  // why the file is unreadable, or why opening failed
};

// Sorts a read error by whether the content is at fault. Only a non-database or a damaged one is
// unreadable and so moved aside; a lock, an I/O error or lack of memory says nothing about the
// content, so the file stays where it is.
Connection verdictFromError(Db db, int rc, const std::string& path) {
    const std::string message = sqlite3_errmsg(db.get());
    // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return {std::move(db), Verdict::unreadable, "not an SQLite database"};
        case SQLITE_CORRUPT:
            return {std::move(db), Verdict::unreadable, "damaged: " + message};
        default:
            return {std::move(db), Verdict::failed, "cannot read store file " + inQuotes(path) + ": " + message};
    }
}

// Decides whether the file at `path` is our store, an empty file to set up, or something
// that must be moved aside. Only reads: the connection does not checkpoint on close, so a
// foreign database with a log of its own is left exactly as it was found.
Connection connect(const std::string& path) {
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails, and it must still be closed, so it
    // gets its owner before the result is checked. It is null when SQLite could not allocate one.
    Db db(raw);
    if (openRc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc);
        return {std::move(db), Verdict::failed, "cannot open store file " + inQuotes(path) + ": " + message};
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Set before the first read, because the integrity check can already meet another process's
    // lock.
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Opening does not read the content, so a file that is no database shows up here, as an error
    // code. Damage can appear either as an error code or as rows describing it; a sound file gives
    // the single row "ok".
    const QueryResult check = query(db.get(), "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) return verdictFromError(std::move(db), check.rc, path);
    if (check.rows.empty() || check.rows.front().front() != "ok") {
        std::string first = check.rows.empty() ? "no result" : check.rows.front().front();
        return {std::move(db), Verdict::unreadable, "fails the integrity check: " + first};
    }

    const QueryResult schema = query(db.get(), "SELECT type, name, sql FROM sqlite_schema");
    const auto applicationId = queryInt(db.get(), "PRAGMA application_id");
    const auto version = queryInt(db.get(), "PRAGMA user_version");
    if (schema.rc != SQLITE_OK) return verdictFromError(std::move(db), schema.rc, path);
    if (!applicationId || !version) {
        const int rc = sqlite3_errcode(db.get());
        return verdictFromError(std::move(db), rc, path);
    }

    // A file that SQLITE_OPEN_CREATE has just made has no schema and zeros in both header fields.
    // A database without tables but with an id or version set does not count as empty and goes
    // through the checks below.
    if (schema.rows.empty() && *applicationId == 0 && *version == 0) {
        return {std::move(db), Verdict::empty, {}};
    }
    // Tested before the version, since another program's user_version follows its own numbering: a
    // foreign file at version 7 must not be reported as a newer version of this store.
    if (*applicationId != kApplicationId) {
        return {std::move(db), Verdict::unreadable, "an SQLite database of another program"};
    }
    if (*version > kSchemaVersion) {
        // Progress saved by a newer game is not ours to move or rewrite.
        return {std::move(db), Verdict::failed,
                "store file " + inQuotes(path) + " was written by a newer version of the game (schema " +
                    std::to_string(*version) + "; this version reads schema " + std::to_string(kSchemaVersion) + ")"};
    }
    // The list must match as a whole, so an additional table, index or trigger is refused just
    // like a different definition of entries.
    const std::vector<std::vector<std::string>> expected = {{"table", "entries", kCreateTable}};
    if (*version != kSchemaVersion || schema.rows != expected) {
        return {std::move(db), Verdict::unreadable, "a progress store with an unknown schema"};
    }
    return {std::move(db), Verdict::ours, {}};
}

// Looks at the link itself, so a dangling symlink counts as existing. So does a path whose status
// cannot be read, because its type is then none and not not_found.
bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Moves the file and its companions to a name that is not taken yet; returns that name,
// or an empty string and `error` set.
std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".unreadable-" + localTimestamp();
    auto taken = [](const std::string& candidate) {
        if (exists(candidate)) return true;
        for (const char* suffix : kCompanionSuffixes) {
            if (exists(candidate + suffix)) return true;
        }
        return false;
    };
    std::string target = base;
    // The first choice has no number, the next ends in -2, then -3. A name is passed over even
    // when only a companion of it exists, so an old log cannot end up beside the moved file.
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = "cannot move it to " + inQuotes(target) + ": " + ec.message();
        return {};
    }
    // The database goes first and its companions follow under the same new name, so a log with
    // commits not yet folded in stays usable. If one of them cannot be moved, the database is
    // already at the target, and the empty return makes open() stop before a new store is created
    // beside the leftover log.
    for (const char* suffix : kCompanionSuffixes) {
        if (!exists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            error =
                "moved it to " + inQuotes(target) + " but cannot move " + inQuotes(path + suffix) + ": " + ec.message();
            return {};
        }
    }
    return target;
}

// Runs one or more statements whose rows are not needed. error is written only on failure; the
// message belongs to SQLite and has to be released with sqlite3_free.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Write-ahead log with a full sync of every commit: a set is on the disk when it
// returns, the file is never left half-written, and readers do not block the writer.
bool configure(sqlite3* db, Verdict verdict, std::string& error) {
    const QueryResult mode = query(db, "PRAGMA journal_mode=WAL");
    if (mode.rc != SQLITE_OK || mode.rows.empty() || mode.rows.front().front() != "wal") {
        error = "cannot switch to a write-ahead log (is the folder writable?): " + std::string(sqlite3_errmsg(db));
        return false;
    }
    // This setting belongs to the connection and is not stored in the file, so it is made at every
    // open.
    if (!exec(db, "PRAGMA synchronous=FULL", error)) return false;
    if (verdict == Verdict::empty) {
        // Table, id and version go in as one transaction. After a crash the next open finds either
        // an empty file, which it sets up again, or a complete store, and not a table without the
        // id that marks it as ours.
        const std::string setUp = "BEGIN IMMEDIATE;" + std::string(kCreateTable) +
                                  ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                                  ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (!exec(db, setUp.c_str(), error)) {
            exec(db, "ROLLBACK", error);
            return false;
        }
    }
    // Our own store is checkpointed on close, which folds the log back into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

}  // namespace

void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

namespace {

// Puts the newest backup that reads as our store at `path`; returns its name, or empty.
std::string restoreNewestBackup(const std::string& path, Connection& connection) {
    // Takes the backups in the order storeBackups() lists them and stops at the first good one.
    // connection is replaced only on success.
    for (const std::string& backup : storeBackups(path)) {
        std::error_code ec;
        fs::copy_file(backup, path, fs::copy_options::overwrite_existing, ec);
        if (ec) continue;
        Connection restored = connect(path);
        // Stricter than open(): a backup that reads as an empty database is passed over too, since
        // it would restore nothing.
        if (restored.verdict == Verdict::ours) {
            connection = std::move(restored);
            return backup;
        }
        // Closed before its files are removed. The rejected copy and its companions must be gone
        // before the next backup is copied in, or before open() creates a new store at this path.
        restored.db.reset();
        fs::remove(path, ec);
        for (const char* suffix : kCompanionSuffixes) fs::remove(path + suffix, ec);
    }
    return {};
}

}  // namespace

// Each early return leaves the store unset and puts the reason in result.error. movedAsideTo and
// restoredFrom can be filled even then, when a step after the move fails.
SqliteStore::OpenResult SqliteStore::open(const std::string& path, std::ostream& notices, OpenOptions options) {
    OpenResult result;
    // SQLite takes an empty name as a request for a temporary database, which would disappear on
    // close along with the progress.
    if (path.empty()) {
        result.error = "the store path is empty";
        return result;
    }
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent, so there is no folder to create. Folders that already exist
    // are not an error.
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            result.error = "cannot create folder " + inQuotes(parent.string()) + " for store file " + inQuotes(path) +
                           ": " + ec.message();
            return result;
        }
    }

    Connection connection = connect(path);
    if (connection.verdict == Verdict::unreadable) {
        connection.db.reset();  // closed before the rename, so no lock or log follows the file
        std::string moveError;
        result.movedAsideTo = moveAside(path, moveError);
        if (result.movedAsideTo.empty()) {
            result.error = "store file " + inQuotes(path) + " cannot be read as a progress store (" +
                           connection.detail + ") and " + moveError;
            return result;
        }
        // Copied because a successful restore replaces connection, and the reason for the move
        // with it.
        const std::string detail = connection.detail;
        result.restoredFrom = restoreNewestBackup(path, connection);
        notices << "motostreet: store file " << inQuotes(path) << " could not be read as a progress store ("
                << detail << "); moved it to " << inQuotes(result.movedAsideTo)
                << (result.restoredFrom.empty() ? " and started a new store"
                                                 : " and restored the backup " + inQuotes(result.restoredFrom))
                << "\n";
        // With no usable backup, connecting again creates the file. If this second file is
        // unreadable too, it is turned into a failure instead of being moved aside, so open()
        // moves at most one file per call.
        if (result.restoredFrom.empty()) connection = connect(path);
        if (connection.verdict == Verdict::unreadable) {
            connection.detail = "new store file " + inQuotes(path) + " is unreadable: " + connection.detail;
            connection.verdict = Verdict::failed;
        }
    }
    if (connection.verdict == Verdict::failed) {
        result.error = connection.detail;
        return result;
    }
    // A read-write open of a write-protected file can succeed as read-only, so this has to be
    // asked separately, before the first attempt to write.
    if (sqlite3_db_readonly(connection.db.get(), "main") == 1) {
        result.error = "store file " + inQuotes(path) + " is read-only";
        return result;
    }
    std::string error;
    if (!configure(connection.db.get(), connection.verdict, error)) {
        result.error = "cannot set up store file " + inQuotes(path) + ": " + error;
        return result;
    }

    // From here the store owns the handle, so a failure to prepare the statements closes it
    // through the destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, connection.db.release(), notices));
    if (!store->prepareStatements()) {
        result.error = "cannot prepare store file " + inQuotes(path) + ": " + sqlite3_errmsg(store->db_);
        return result;
    }
    // The first backup is made before the caller can write anything, so it holds the progress as
    // this session found it.
    if (options.keepBackups) {
        store->keepBackups_ = true;
        store->backUpIfDue();
    }
    result.store = std::move(store);
    return result;
}

// Takes ownership of db. The notices stream is kept by pointer and must outlive the store, because
// the destructor may still write to it. lockWaitMs_ starts at the timeout connect() has set.
SqliteStore::SqliteStore(std::string path, sqlite3* db, std::ostream& notices)
    : path_(std::move(path)), db_(db), notices_(&notices), lockWaitMs_(kBusyTimeoutMs) {}

SqliteStore::~SqliteStore() {
    // Writes of a batch still open are queued as well. Whatever the depth, say 3, setting it to 1
    // lets a single endWrites() close the batch.
    if (batchDepth_ > 0) {
        batchDepth_ = 1;
        endWrites();
    }
    if (!saveUnsavedNow(lockWaitMs_)) {
        *notices_ << "motostreet: " << unsaved_.size() << " change(s) could not be saved to store file "
                  << inQuotes(path_) << ": " << writeError_ << "\n";
    }
    // Statements must be finalized before the connection can close.
    select_.reset();
    upsert_.reset();
    clear_.reset();
    list_.reset();
    // Members are destroyed after this body, which would be too late: sqlite3_close refuses to
    // close a connection that still has statements, so they are released by hand above.
    sqlite3_close(db_);
}

bool SqliteStore::prepareStatements() {
    auto prepare = [this](const char* sql, Statement& into) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        into.reset(statement);
        return rc == SQLITE_OK;
    };
    // The select also filters on kind, so a key holding another type gives no row and the getter
    // returns its default. The chain stops at the first failure, which leaves that statement's
    // message for open() to report.
    return prepare("SELECT value FROM entries WHERE key = ?1 AND kind = ?2", select_) &&
           prepare(
               "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               upsert_) &&
           prepare("DELETE FROM entries", clear_) && prepare("SELECT key, value FROM entries ORDER BY key", list_);
}

// Steps the select for `key` holding a value of `kind` and returns the statement on that
// row, or nullptr when there is none (or the read failed). The caller resets it.
sqlite3_stmt* SqliteStore::findValue(std::string_view key, const char* kind) const {
    sqlite3_stmt* statement = select_.get();
    if (bindText(statement, 1, key) != SQLITE_OK ||
        sqlite3_bind_text(statement, 2, kind, -1, SQLITE_STATIC) != SQLITE_OK) {
        readFailed(key);
        return nullptr;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        // A value read ends the run of failures, so the next failure is reported again. A key that
        // is simply absent leaves the flag alone.
        readFailing_ = false;
        return statement;
    }
    if (rc != SQLITE_DONE) readFailed(key);
    return nullptr;
}

// Reports the first failure of a run and stays quiet until a read has found a value, so a getter
// called every frame does not fill the log.
void SqliteStore::readFailed(std::string_view key) const {
    if (!readFailing_) {
        *notices_ << "motostreet: cannot read " << inQuotes(key) << " from store file " << inQuotes(path_) << ": "
                  << sqlite3_errmsg(db_) << "\n";
    }
    readFailing_ = true;
}

template <typename T>
std::optional<T> SqliteStore::unsavedValue(std::string_view key) const {
    // Three outcomes: the pending value, the type's default, or nullopt, which sends the getter to
    // the table. If "a" is pending as 1.5f, asking for an int gives 0 at once, even when the table
    // still holds an older int under "a".
    const auto it = overlay_.find(key);
    if (it != overlay_.end()) {
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : T{};
    }
    // A pending clearAll() makes the rows on disk count as gone, so a key not set since then reads
    // as its default.
    if (overlayCleared_) return T{};
    return std::nullopt;
}

std::int32_t SqliteStore::getInt(std::string_view key) const {
    if (const auto kept = unsavedValue<std::int32_t>(key)) return *kept;
    // Made before the lookup, so the statement is reset on a miss or an error too. The result is
    // computed before the reset runs, while the row is still valid.
    ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findValue(key, "int");
    return row ? static_cast<std::int32_t>(sqlite3_column_int64(row, 0)) : 0;
}

float SqliteStore::getFloat(std::string_view key) const {
    if (const auto kept = unsavedValue<float>(key)) return *kept;
    ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findValue(key, "float");
    // The value went in as a double, which holds every finite float exactly, so narrowing it gives
    // back the same float.
    return row ? static_cast<float>(sqlite3_column_double(row, 0)) : 0.0f;
}

std::string SqliteStore::getString(std::string_view key) const {
    if (auto kept = unsavedValue<std::string>(key)) return std::move(*kept);
    ResetOnExit reset(select_.get());
    sqlite3_stmt* row = findValue(key, "string");
    if (!row) return {};
    // Ask for the text before its length: the length is of the form last asked for.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    // Built with the byte count and not up to a terminator, so a string containing zero bytes
    // comes back whole.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0))) : std::string();
}

void SqliteStore::setInt(std::string_view key, std::int32_t value) { record({std::string(key), value}); }

void SqliteStore::setFloat(std::string_view key, float value) {
    // The table would refuse such a value on every attempt, and since the queue is saved front
    // first, that transaction would hold up all later ones.
    if (!std::isfinite(value)) return;
    record({std::string(key), value});
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    record({std::string(key), std::string(value)});
}

// A write without a key stands for deleting everything; its value is not used. It is queued like a
// set, so sets before and after it keep their order.
void SqliteStore::clearAll() { record({std::nullopt, 0}); }

void SqliteStore::beginWrites() { ++batchDepth_; }

void SqliteStore::endWrites() {
    // An endWrites() without a matching begin is ignored, which keeps the depth from going below
    // zero.
    if (batchDepth_ == 0) return;
    // With two nested batches the inner end takes the depth from 2 to 1 and returns; the outer one
    // takes it to 0 and saves. A batch in which nothing was set costs no transaction.
    if (--batchDepth_ > 0 || batch_.empty()) return;
    unsaved_.push_back(std::move(batch_));
    batch_.clear();
    saveUnsaved();
}

// Updates the overlay first, so the new value is readable whatever happens to the save. Outside a
// batch the write becomes a transaction of its own and is tried at once.
void SqliteStore::record(Write write) {
    if (write.key) {
        overlay_.insert_or_assign(*write.key, write.value);
    } else {
        // Earlier pending values are dropped from the overlay, and the flag hides the table. Sets
        // made after the clear enter the overlay again and win over the flag.
        overlay_.clear();
        overlayCleared_ = true;
    }
    batch_.push_back(std::move(write));
    if (batchDepth_ > 0) return;
    unsaved_.push_back(std::move(batch_));
    batch_.clear();
    saveUnsaved();
}

// Commits from the front and stops at the first failure, so transactions reach the disk in the
// order they were made. A transaction leaves the queue only after its commit, and a retry resumes
// with the one that failed.
bool SqliteStore::saveUnsaved() {
    lastTry_ = std::chrono::steady_clock::now();
    while (!unsaved_.empty()) {
        std::string error;
        if (!commit(unsaved_.front(), error)) {
            const bool firstFailure = writeError_.empty();
            writeError_ = "cannot save to store file " + inQuotes(path_) + ": " + error;
            // One line per run of failures: a full disk must not flood the log every frame.
            if (firstFailure) *notices_ << "motostreet: " << writeError_ << "; will keep trying\n";
            return false;
        }
        unsaved_.pop_front();
    }
    // A retry can run while a batch is open, and that batch's writes are not in the queue yet.
    // Dropping the overlay then would make reads return the old values, so it stays until a save
    // outside a batch.
    if (batchDepth_ == 0) {
        overlay_.clear();
        overlayCleared_ = false;
    }
    backUpIfDue();
    if (!writeError_.empty()) *notices_ << "motostreet: saved to store file " << inQuotes(path_) << " after all\n";
    writeError_.clear();
    return true;
}

void SqliteStore::backUpIfDue() {
    if (!keepBackups_) return;
    const auto now = std::chrono::system_clock::now();
    if (lastBackup_ != std::chrono::system_clock::time_point{} && now - lastBackup_ < std::chrono::hours(24)) return;
    // Set before the attempt, so a failed backup also waits its 24 hours instead of being repeated
    // at every save.
    lastBackup_ = now;
    std::string error;
    if (backUpStore(db_, path_, kKeptBackups, error).empty())
        *notices_ << "motostreet: cannot back up store file " << inQuotes(path_) << ": " << error << "\n";
}

// True means nothing is queued any more. Calls within 250 ms of the last attempt return false
// without trying, since an attempt can block for the whole lock wait: after a try at 1000 ms, a
// call at 1200 is skipped and one at 1250 goes through.
bool SqliteStore::retryUnsavedWrites() {
    if (unsaved_.empty()) return true;
    if (std::chrono::steady_clock::now() - lastTry_ < std::chrono::milliseconds(250)) return false;
    return saveUnsaved();
}

// Tries at once, ignoring the 250 ms pause, with its own lock wait for this one attempt. Writes of
// a batch still open are not included, as they join the queue when it ends.
bool SqliteStore::saveUnsavedNow(int lockWaitMs) {
    if (unsaved_.empty()) return true;
    sqlite3_busy_timeout(db_, lockWaitMs);
    const bool saved = saveUnsaved();
    sqlite3_busy_timeout(db_, lockWaitMs_);
    return saved;
}

void SqliteStore::setLockWait(int milliseconds) {
    // Remembered because saveUnsavedNow() replaces the connection's timeout for a moment and puts
    // this value back.
    lockWaitMs_ = milliseconds;
    sqlite3_busy_timeout(db_, milliseconds);
}

bool SqliteStore::step(sqlite3_stmt* statement, const Write& write) {
    if (beforeWriteStep_) beforeWriteStep_();
    ResetOnExit reset(statement);
    int rc = SQLITE_OK;
    // The delete statement has no parameters, so a write without a key binds nothing.
    if (write.key) {
        rc = bindText(statement, 1, *write.key);
        if (rc == SQLITE_OK) {
            rc = std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // The kind names must match the ones the getters search for and the ones in
                    // the table's CHECK; a different spelling would be refused on write or not
                    // found on read.
                    if constexpr (std::is_same_v<V, std::int32_t>) {
                        sqlite3_bind_text(statement, 2, "int", -1, SQLITE_STATIC);
                        return sqlite3_bind_int64(statement, 3, v);
                    } else if constexpr (std::is_same_v<V, float>) {
                        sqlite3_bind_text(statement, 2, "float", -1, SQLITE_STATIC);
                        return sqlite3_bind_double(statement, 3, static_cast<double>(v));
                    } else {
                        sqlite3_bind_text(statement, 2, "string", -1, SQLITE_STATIC);
                        return bindText(statement, 3, v);
                    }
                },
                write.value);
        }
    }
    // A bind error is passed through in place of a step result. It cannot equal SQLITE_DONE, so it
    // counts as a failure.
    return (rc == SQLITE_OK ? sqlite3_step(statement) : rc) == SQLITE_DONE;
}

bool SqliteStore::commit(const Transaction& transaction, std::string& error) {
    auto fail = [&] {
        // The message is read first because the ROLLBACK would replace it. Some errors, such as a
        // full disk, can make SQLite roll back by itself, so the ROLLBACK is sent only while a
        // transaction is still open.
        error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (beforeWriteStep_) beforeWriteStep_();
    // Takes the write lock at the start, so waiting for another process happens here and not after
    // some of the writes have been made.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const Write& write : transaction) {
        if (!step(write.key ? upsert_.get() : clear_.get(), write)) return fail();
    }
    if (beforeWriteStep_) beforeWriteStep_();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

std::vector<StoreEntry> SqliteStore::entries() const {
    std::vector<StoreEntry> result;
    // After a pending clearAll() the rows on disk no longer count, and the overlay alone is the
    // content.
    if (!overlayCleared_) {
        sqlite3_stmt* statement = list_.get();
        ResetOnExit reset(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
            // The storage class is enough to tell the type, because the table's CHECK ties it to
            // kind; the list query therefore leaves kind out.
            switch (sqlite3_column_type(statement, 1)) {
                case SQLITE_INTEGER:
                    result.push_back({std::move(key), static_cast<std::int32_t>(sqlite3_column_int64(statement, 1))});
                    break;
                case SQLITE_FLOAT:
                    result.push_back({std::move(key), static_cast<float>(sqlite3_column_double(statement, 1))});
                    break;
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                    result.push_back(
                        {std::move(key),
                         std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)))});
                    break;
                }
            }
        }
        // The rows read before the error are still returned, so after a failure the list may be
        // incomplete.
        if (rc != SQLITE_DONE) readFailed("the list of keys");
    }
    if (overlay_.empty()) return result;
    // Pending values replace the rows with the same key and new keys fall into place. The map
    // sorts by unsigned bytes, the same order the query gives, so the result is ordered alike with
    // and without pending writes.
    std::map<std::string, StoreValue, std::less<>> merged;
    for (StoreEntry& e : result) merged.emplace(std::move(e.key), std::move(e.value));
    for (const auto& [key, value] : overlay_) merged.insert_or_assign(key, value);
    result.clear();
    for (auto& [key, value] : merged) result.push_back({key, value});
    return result;
}

}  // namespace platform
