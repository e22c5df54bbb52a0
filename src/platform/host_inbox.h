#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// A call from the host into the game: an operation of a named node, with an optional argument.
struct HostCall {
    std::string target;
    std::string operation;
    std::optional<std::string> argument;
};

// Calls the host posts for the game. A phone host posts from its own thread, so posting is
// locked; the game takes them on its main thread once per frame.
class HostInbox {
public:
    void post(HostCall call);
    std::deque<HostCall> takeAll();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<HostCall> calls_;
};

}  // namespace platform
