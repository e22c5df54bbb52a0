/*
 * Keeps a process-wide pointer to the host, without owning it, and wraps calls so that a missing
 * host or an exception reads as false.
 */
#include "platform/host_bridge.h"

namespace platform {

namespace {
HostBridge* g_currentHost = nullptr;
}

void setCurrentHost(HostBridge* host) { g_currentHost = host; }
HostBridge* currentHost() { return g_currentHost; }

bool callHost(std::string_view method, const std::optional<std::string>& argument) noexcept {
    HostBridge* host = g_currentHost;
    if (!host) return false;
    // An exception leaving a noexcept function would end the program, so it must be caught here.
    try {
        return host->callMethod(method, argument);
    } catch (...) {
        return false;
    }
}

bool hostAdvertCoversGame() noexcept {
    HostBridge* host = g_currentHost;
    if (!host) return false;
    try {
        return host->advertCoversGame();
    } catch (...) {
        return false;
    }
}

}  // namespace platform
