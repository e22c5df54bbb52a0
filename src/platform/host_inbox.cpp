/*
 * Passes host calls between threads through one mutex-guarded queue.
 */
#include "platform/host_inbox.h"

namespace platform {

void HostInbox::post(HostCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::deque<HostCall> HostInbox::takeAll() {
    std::lock_guard lock(mutex_);
    std::deque<HostCall> out;
    // The swap empties the queue under the lock without copying, so each call is taken once.
    out.swap(calls_);
    return out;
}

bool HostInbox::empty() const {
    std::lock_guard lock(mutex_);
    return calls_.empty();
}

}  // namespace platform
