/*
 * Queues recorded races for one background thread that encodes them and writes them to disk.
 * save() and saveCopy() push a job under mutex_ and signal wake_; work() takes the jobs in order
 * and hands each to write(). Once a race of the folder is written, write() also replaces the
 * level's best run if it was beaten, then prunes old races. The queue, busy_, stopping_ and
 * errors_ are shared between threads and need mutex_ held. best() and list() read the disk on the
 * caller's thread without waiting for queued jobs, so call flush() first to see a race just saved.
 */
#include "replay/replay_library.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/log.h"
#include "replay/replay_codec.h"

namespace replay {
namespace fs = std::filesystem;

namespace {

std::string levelTag(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%02d", level);
    return buf;
}

}  // namespace

ReplayLibrary::ReplayLibrary(std::string folder) : folder_(std::move(folder)), worker_([this] { work(); }) {}

ReplayLibrary::~ReplayLibrary() {
    {
        // Set under the lock, or the worker could test its condition, miss the notification and
        // sleep on, leaving join() waiting forever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::string ReplayLibrary::folderBeside(const std::string& storePath) {
    // A bare file name such as "store.json" has an empty parent and gives plain "replays".
    const fs::path parent = fs::path(storePath).parent_path();
    return (parent.empty() ? fs::path("replays") : parent / "replays").string();
}

std::string ReplayLibrary::save(ReplayFile file) {
    // Names sort by time: race-YYYYMMDD-HHMMSS-nn-Lxx, nn counting races within a second.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path;
    {
        std::lock_guard lock(mutex_);
        // Two races saved within one second get -00 and -01; a new second starts again at 0.
        sameSecond_ = lastName_ == stamp ? sameSecond_ + 1 : 0;
        lastName_ = stamp;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%02d", sameSecond_ % 100);
        path = (fs::path(folder_) / ("race-" + std::string(stamp) + suffix + "-" + levelTag(file.header.level) +
                                     kExtension))
                   .string();
        jobs_.push_back({path, std::move(file)});
    }
    wake_.notify_all();
    return path;
}

void ReplayLibrary::saveCopy(const std::string& path, const ReplayFile& file) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({path, file, false});
    }
    wake_.notify_all();
}

std::string ReplayLibrary::errorFor(const std::string& path) {
    // Must come before the lock, since flush() takes mutex_ itself and the mutex is not recursive.
    flush();
    std::lock_guard lock(mutex_);
    const auto it = errors_.find(path);
    return it == errors_.end() ? std::string() : it->second;
}

void ReplayLibrary::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the worker takes a job off before writing it, and busy_ covers
    // that gap.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ReplayLibrary::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // stopping_ alone does not end the loop, so jobs still queued at destruction get their
        // turn.
        if (jobs_.empty()) return;  // stopping with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked during the disk work so that save() need not wait for it, and because write()
        // locks mutex_ to record an error.
        lock.unlock();
        write(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void ReplayLibrary::write(const Job& job) {
    std::error_code ec;
    if (job.kept) fs::create_directories(folder_, ec);
    const std::string bytes = encodeReplay(job.file);
    if (const std::string error = writeFileAtomically(job.path, bytes); !error.empty()) {
        engine::log::error("replays: ", error);
        std::lock_guard lock(mutex_);
        errors_[job.path] = error;
        return;
    }
    engine::log::info("replays: wrote ", job.path, " (", bytes.size(), " bytes)");
    if (!job.kept) return;
    const ReplayResult& r = job.file.result;
    if (countsAsRun(r, job.file.header.checkpointRace)) {
        const std::string best = bestPath(job.file.header.level);
        // A missing or unreadable best leaves old.file empty, so this run takes its place; an
        // equal time keeps the older run.
        const DecodeResult old = fs::exists(best) ? readReplay(best) : DecodeResult{};
        if (!old.file || betterThan(r, old.file->result)) {
            if (const std::string error = writeFileAtomically(best, bytes); !error.empty())
                engine::log::error("replays: ", error);
        }
    }
    prune();
}

void ReplayLibrary::prune() {
    std::vector<fs::path> races;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("race-", 0) == 0 && it->path().extension() == kExtension) races.push_back(it->path());
    }
    std::sort(races.begin(), races.end());
    // With 22 races the indices 0 and 1 go. Adding to i instead of subtracting from size() avoids
    // unsigned wrap-around below 20 races.
    for (std::size_t i = 0; i + kKeptRaces < races.size(); ++i) fs::remove(races[i], ec);
}

std::string ReplayLibrary::bestPath(int level) const {
    return (fs::path(folder_) / ("best-" + levelTag(level) + kExtension)).string();
}

std::optional<ReplayFile> ReplayLibrary::best(int level) const {
    const std::string path = bestPath(level);
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    DecodeResult r = readReplay(path);
    if (!r.file) {
        engine::log::warning("replays: ", r.error, "; skipped");
        return std::nullopt;
    }
    return std::move(r.file);
}

std::vector<ReplayLibrary::Entry> ReplayLibrary::list() const {
    std::vector<Entry> out;
    std::vector<fs::path> paths;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kExtension) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        DecodeResult r = readReplay(p.string(), true);
        if (r.file)
            out.push_back({p.string(), std::move(r.file->header)});
        else
            engine::log::warning("replays: ", r.error, "; skipped");
    }
    return out;
}

bool ReplayLibrary::countsAsRun(const ReplayResult& r, bool checkpointRace) {
    return r.finished && r.raceSeconds > 0.0f && (!checkpointRace || r.won);
}

bool ReplayLibrary::betterThan(const ReplayResult& a, const ReplayResult& b) { return a.raceSeconds < b.raceSeconds; }

}  // namespace replay
