#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace platform {

// Completions that a service answers "later": queued when a request is made and run on the
// main thread when the app pumps the service. A completion queued while the queue runs waits
// for the next run, so a callback that asks again cannot keep a frame from ending.
class CallbackQueue {
public:
    void push(std::function<void()> call) { pending_.push_back(std::move(call)); }

    // Runs the oldest completion; false when none is pending.
    bool runOne() {
        if (pending_.empty()) return false;
        auto call = std::move(pending_.front());
        pending_.pop_front();
        call();
        return true;
    }
    // Runs the completions pending at the time of the call.
    void runDue() {
        for (std::size_t due = pending_.size(); due > 0 && runOne(); --due) {
        }
    }
    std::size_t size() const { return pending_.size(); }

private:
    std::deque<std::function<void()>> pending_;
};

}  // namespace platform
