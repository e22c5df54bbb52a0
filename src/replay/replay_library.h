#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_file.h"

namespace replay {

// The replays/ folder beside the store (docs/replays.md): every race the player rides is
// written there at the results, on a thread of its own so that no frame waits for the disk.
// The last kKeptRaces races are kept, older ones removed; the best run of each level is
// kept apart as best-L<level>.msreplay, whatever its age.
class ReplayLibrary {
public:
    static constexpr std::size_t kKeptRaces = 20;
    static constexpr const char* kExtension = ".msreplay";

    explicit ReplayLibrary(std::string folder);
    ~ReplayLibrary();  // finishes the writes asked for
    ReplayLibrary(const ReplayLibrary&) = delete;
    ReplayLibrary& operator=(const ReplayLibrary&) = delete;

    // The folder of a store file: "replays" in the same folder.
    static std::string folderBeside(const std::string& storePath);

    const std::string& folder() const { return folder_; }
    // Queues the file for writing; returns the path it will have.
    std::string save(ReplayFile file);
    // Queues a plain copy at `path` (the command line's --record), outside the folder's keeping.
    void saveCopy(const std::string& path, const ReplayFile& file);
    // The one-line error of the write to `path`, once flushed; empty when it went well.
    std::string errorFor(const std::string& path);
    // Blocks until every queued write is done (tests, the end of a run).
    void flush();

    // The best run kept for `level`, when there is a readable one.
    std::string bestPath(int level) const;
    std::optional<ReplayFile> best(int level) const;

    struct Entry {
        std::string path;
        ReplayHeader header;
    };
    // The readable replays of the folder, oldest first; each unreadable one is reported in
    // one line (the log) and skipped.
    std::vector<Entry> list() const;

    // A run good enough to be some level's best: a finished sprint, a won checkpoint race.
    static bool countsAsRun(const ReplayResult& r, bool checkpointRace);
    static bool betterThan(const ReplayResult& a, const ReplayResult& b);

private:
    struct Job {
        std::string path;
        ReplayFile file;
        bool kept = true;  // one of the folder's races, not a copy elsewhere
    };
    void work();
    void write(const Job& job);
    void prune();

    std::string folder_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::map<std::string, std::string> errors_;
    std::string lastName_;
    int sameSecond_ = 0;
    std::thread worker_;
};

}  // namespace replay
