#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace platform {

// Rolling copies of the progress store beside it, "<store>.backup-YYYYMMDD-HHMMSS" (local
// time), made with SQLite's online backup, so each is a whole, consistent database even while
// the game writes.

// The local time as YYYYMMDD-HHMMSS, the stamp of a backup or of a store set aside.
std::string localTimestamp();

// The backups of the store at `storePath`, newest first.
std::vector<std::string> storeBackups(const std::string& storePath);

// Copies the open database into a new backup and removes all but the newest `keep`; returns
// the backup's path, or an empty string with `error` set.
std::string backUpStore(sqlite3* db, const std::string& storePath, int keep, std::string& error);

}  // namespace platform
