#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The app around the game that shows the adverts (the "activity" on a phone). The game calls
// its methods by name, with at most one string argument.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    // True when the host knows the method and ran it. An implementation may throw; callers go
    // through callHost, which never lets that reach the game.
    virtual bool callMethod(std::string_view method, const std::optional<std::string>& argument) = 0;
    // True while an advert of the host covers the game's screen. A phone's host pauses the
    // whole game by itself and answers false; a host drawn inside the game (the desktop's)
    // answers true, so the game holds its own time meanwhile.
    virtual bool advertCoversGame() const { return false; }
};

// The host of this process, like the one activity of a phone app; null when there is none.
// The owner of a host sets it and clears it again before the host goes away.
void setCurrentHost(HostBridge* host);
HostBridge* currentHost();

// Calls a method of the current host. No host, an unknown method or an exception thrown by the
// host all read as false: advert calls must never break the game.
bool callHost(std::string_view method, const std::optional<std::string>& argument = std::nullopt) noexcept;
// The current host's advertCoversGame(); false without a host.
bool hostAdvertCoversGame() noexcept;

}  // namespace platform
