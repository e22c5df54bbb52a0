/*
 * Copies the open database into a stamped file beside the store and prunes the older copies. The
 * folder listing is the only record of which backups exist, so the name format carries the rules:
 * storeBackups() recognises a backup by its name and orders by text. backUpStore() uses that
 * listing twice, first to pick a name that is still free, then to find what to delete.
 */
#include "platform/store_backups.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInfix = ".backup-";

}  // namespace

// Each field is zero-padded to a fixed width, which is what lets file names be ordered as plain
// text.
std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::vector<std::string> storeBackups(const std::string& storePath) {
    const fs::path store(storePath);
    const fs::path folder = store.parent_path().empty() ? fs::path(".") : store.parent_path();
    const std::string prefix = store.filename().string() + kInfix;
    std::vector<std::string> found;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty loop, so the result is an empty
    // list.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // A backup's own companions (-journal) and unfinished copies (.partial) are not backups.
        if (name.rfind(prefix, 0) != 0 || name.find_first_not_of("0123456789-", prefix.size()) != std::string::npos)
            continue;
        // Joined to the parent path as given, not to the "." used for scanning, so that for a bare
        // "progress.db" the result can be compared as text with the base name in backUpStore().
        found.push_back((store.parent_path() / name).string());
    }
    // The timestamp sorts as text, and a second backup in the same second ("-002") after it.
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

std::string backUpStore(sqlite3* db, const std::string& storePath, int keep, std::string& error) {
    const std::string base = storePath + kInfix + localTimestamp();
    // A second backup within the same second sorts after the first: "-002", "-003", ...
    std::string target = base;
    const std::vector<std::string> existing = storeBackups(storePath);
    if (!existing.empty() && existing.front() >= base) {
        const std::string& newest = existing.front();
        int n = 1;
        // When the newest name is exactly the base, n stays 1 and the suffix becomes "-002". When
        // it ends in "-002", atoi reads 2 past the hyphen and the suffix becomes "-003".
        if (newest.size() > base.size() + 1 && newest.compare(0, base.size(), base) == 0)
            n = std::atoi(newest.c_str() + base.size() + 1);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d", n + 1);
        target = base + suffix;
    }
    std::error_code ec;
    // Written under another name and renamed when whole: a crash never leaves half a backup
    // that looks like one.
    const std::string partial = target + ".partial";

    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
        if (backup) {
            // -1 copies all the pages in one call. A full copy reports SQLITE_DONE, which is
            // turned into SQLITE_OK for the checks below.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    // The message belongs to the connection, so it is taken before the close.
    if (rc != SQLITE_OK) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    sqlite3_close(copy);
    if (rc != SQLITE_OK) {
        fs::remove(partial, ec);
        return {};
    }
    fs::rename(partial, target, ec);
    if (ec) {
        error = "cannot name the backup " + target + ": " + ec.message();
        fs::remove(partial, ec);
        return {};
    }
    const std::vector<std::string> all = storeBackups(storePath);
    // A keep of zero or less still leaves the newest backup. With keep 5 and 7 found, entries 5
    // and 6 go.
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 1)); i < all.size(); ++i) fs::remove(all[i], ec);
    return target;
}

}  // namespace platform
