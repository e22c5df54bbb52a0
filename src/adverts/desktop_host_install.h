#pragma once

#include <memory>

#include "platform/desktop_host.h"
#include "platform/host_bridge.h"
#include "platform/host_inbox.h"

namespace engine {
class World;
}

namespace adverts {

// The desktop host of one run and the inbox it answers through. While it lives it is the
// process's current host and the world lists both as services.
class DesktopHostSession {
public:
    DesktopHostSession(engine::World& world, platform::DesktopHostDef def);
    ~DesktopHostSession();
    DesktopHostSession(const DesktopHostSession&) = delete;
    DesktopHostSession& operator=(const DesktopHostSession&) = delete;

    platform::DesktopHost& host() { return host_; }
    platform::HostInbox& inbox() { return inbox_; }

private:
    engine::World& world_;
    platform::HostInbox inbox_;
    platform::DesktopHost host_;
};

// Installs the desktop host: "ADShowQuit" asks the world to quit, and a surviving node
// "DesktopHost" plays the adverts. Call it once after the world exists and before the first
// scene loads; keep the session until the world is gone, and destroy it before the world
// (declare it after the world).
std::unique_ptr<DesktopHostSession> installDesktopHost(engine::World& world, platform::DesktopHostDef def = {});

}  // namespace adverts
