#pragma once

#include <memory>
#include <string>

namespace platform {

// Marks a store as in use by one running game: an advisory lock on "<store>.lock" beside it,
// which the system drops when the game ends, however it ends. A second game on the same store
// finds it taken and can say so at start, instead of both writing over each other's progress.
// The `store` command does not take it: reading and editing next to a running game is fine.
class StoreLock {
public:
    struct TakeResult {
        std::unique_ptr<StoreLock> lock;  // set when taken
        std::string error;                // why not: another game holds it, or the file failed
    };
    static TakeResult take(const std::string& storePath);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform
