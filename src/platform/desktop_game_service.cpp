/*
 * Keeps achievement progress per user in memory, backed by an append-only file that is read back
 * at construction. Sign-in and progress reports do no work when called: each queues a closure, and
 * pump() later runs it, changes the state and calls the completion. An accepted gain goes through
 * record(), which writes the file before the map. Toasts gather on the side until takeToasts()
 * drains them.
 */
#include "platform/desktop_game_service.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "datafile/json_fields.h"

namespace platform {

namespace {

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

std::optional<GameServiceMode> parseGameServiceMode(std::string_view text) {
    if (text == "online") return GameServiceMode::online;
    if (text == "offline") return GameServiceMode::offline;
    if (text == "failing") return GameServiceMode::failing;
    return std::nullopt;
}

std::string_view gameServiceModeName(GameServiceMode mode) {
    switch (mode) {
        case GameServiceMode::online:
            return "online";
        case GameServiceMode::offline:
            return "offline";
        case GameServiceMode::failing:
            return "failing";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "online";
}

bool isValidLoginName(std::string_view name) {
    if (name.empty() || name.size() > 32 || name.front() == '-') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Both sources pass through isValidLoginName, so a database name that breaks its rules, such as
// one of 33 characters, also falls through to $USER.
std::string currentLoginName() {
    // The password database is asked first: $USER is whatever the caller's environment says.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && isValidLoginName(entry->pw_name))
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && isValidLoginName(user)) return user;
    return {};
}

DesktopGameService::DesktopGameService(Options options, std::ostream& notices)
    : options_(std::move(options)), notices_(&notices) {
    loadRecord();
}

void DesktopGameService::loadRecord() {
    if (options_.recordPath.empty()) return;
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it reads as no file, and
    // progress starts empty without a notice.
    if (!std::filesystem::exists(options_.recordPath, ec)) return;
    std::ifstream in(options_.recordPath);
    if (!in) {
        *notices_ << options_.recordPath << ": cannot be read; achievements start empty\n";
        return;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // A line cut short by a crash, or edited by hand, costs only that line.
        datafile::ParseOptions options;
        options.maxDepth = 2;
        const datafile::JsonFile parsed = datafile::parseJson(line, options_.recordPath, options);
        // A line that did not parse becomes a null value, which fails is_object() below and is
        // skipped like any other bad line.
        const datafile::Json entry = parsed.json.value_or(datafile::Json());
        // The order matters: each contains() guards the lookup after it, because operator[] on a
        // const JSON object requires the key to exist.
        const bool ok = entry.is_object() && entry.contains("user") && entry["user"].is_string() &&
                        entry.contains("id") && entry["id"].is_string() && entry.contains("percent") &&
                        entry["percent"].is_number();
        if (!ok) {
            *notices_ << options_.recordPath << ": line " << number
                      << ": not a record of user, id and percent; skipped\n";
            continue;
        }
        double& best = progress_[{entry["user"].get<std::string>(), entry["id"].get<std::string>()}];
        // The file holds one line per gain, so a key can occur many times. A new key starts at 0.0
        // and the highest value wins: lines of 40, 100 and 60 leave 100.
        best = std::max(best, entry["percent"].get<double>());
    }
}

void DesktopGameService::signIn(Completion done) {
    pending_.push([this, done = std::move(done)] {
        // The signed-in state changes here, when the queue runs, so isSignedIn() still gives the
        // old answer right after signIn() returns.
        signedIn_ = options_.mode != GameServiceMode::offline && isValidLoginName(options_.loginName);
        if (signedIn_) toasts_.push_back({Toast::Kind::SignedIn, options_.loginName});
        if (done) done(signedIn_);
    });
}

void DesktopGameService::reportProgress(std::string_view achievementId, double percent, Completion done) {
    // The id is copied into a string because the caller's view may no longer be valid when the
    // closure runs.
    pending_.push([this, id = std::string(achievementId), percent, done = std::move(done)] {
        const bool valid = !id.empty() && std::isfinite(percent) && percent >= 0.0 && percent <= 100.0;
        // record() stands last so that a refused report writes nothing. signedIn_ is read at run
        // time, so a report queued behind a successful sign-in counts even if both were asked for
        // before the same pump.
        const bool accepted = signedIn_ && options_.mode == GameServiceMode::online && valid && record(id, percent);
        if (done) done(accepted);
    });
}

bool DesktopGameService::record(const std::string& id, double percent) {
    const auto key = std::make_pair(options_.loginName, id);
    const auto found = progress_.find(key);
    const double before = found == progress_.end() ? 0.0 : found->second;
    // No gain still counts as success: with 60 stored, a report of 40 returns true and changes
    // nothing. A first report of 0 is likewise accepted but never stored.
    if (percent <= before) return true;

    if (!options_.recordPath.empty()) {
        std::error_code ec;
        const auto folder = std::filesystem::path(options_.recordPath).parent_path();
        // The error code is not looked at here; if the folder is missing, opening the file fails
        // and the stream check below reports it.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        std::ofstream out(options_.recordPath, std::ios::app);
        const nlohmann::json line{
            {"user", options_.loginName}, {"id", id}, {"percent", percent}, {"time", utcTimestamp()}};
        out << line.dump() << '\n';
        // Flushing pushes the buffered line out now, so that a write error shows in the stream
        // state tested next.
        out.flush();
        if (!out) {
            // Not accepted, so the game's re-report at the next menu start tries again.
            *notices_ << options_.recordPath << ": achievement " << id << " could not be written\n";
            return false;
        }
    }
    // Memory follows only after the write succeeded; raised earlier, it would make a retry look
    // like no gain and the line would never be written.
    progress_[key] = percent;
    // Going from 60 to 100 queues the toast. A second 100 has already left at the no-gain return,
    // also after a restart, since the old value was loaded from the file.
    if (percent >= 100.0 && before < 100.0) toasts_.push_back({Toast::Kind::AchievementUnlocked, title(id)});
    return true;
}

std::string DesktopGameService::title(const std::string& id) const {
    const auto found = options_.titles.find(id);
    return found == options_.titles.end() ? id : found->second;
}

std::vector<DesktopGameService::Toast> DesktopGameService::takeToasts() {
    std::vector<Toast> out(toasts_.begin(), toasts_.end());
    toasts_.clear();
    return out;
}

double DesktopGameService::progress(std::string_view achievementId) const {
    // Progress loaded for the configured login name stays hidden until sign-in succeeds.
    if (!signedIn_) return 0.0;
    const auto found = progress_.find({options_.loginName, std::string(achievementId)});
    return found == progress_.end() ? 0.0 : found->second;
}

}  // namespace platform
