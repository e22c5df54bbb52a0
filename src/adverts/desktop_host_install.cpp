/*
 * Publishes a desktop host and its inbox to the world and the process, then adds the surviving
 * overlay node that drives the host.
 */
#include "adverts/desktop_host_install.h"

#include "adverts/desktop_host_overlay.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace adverts {

// inbox_ is declared before host_, so it is already constructed when the host receives it.
DesktopHostSession::DesktopHostSession(engine::World& world, platform::DesktopHostDef def)
    : world_(world), host_(std::move(def), inbox_) {
    host_.onQuit = [&world] { world.requestQuit(0); };
    world.services().set<platform::HostInbox>(&inbox_);
    world.services().set<platform::DesktopHost>(&host_);
    platform::setCurrentHost(&host_);
}

// Each registration is withdrawn only while it still points at this session, so entries replaced
// by another session stay.
DesktopHostSession::~DesktopHostSession() {
    if (platform::currentHost() == &host_) platform::setCurrentHost(nullptr);
    if (world_.services().get<platform::DesktopHost>() == &host_) world_.services().set<platform::DesktopHost>(nullptr);
    if (world_.services().get<platform::HostInbox>() == &inbox_) world_.services().set<platform::HostInbox>(nullptr);
}

std::unique_ptr<DesktopHostSession> installDesktopHost(engine::World& world, platform::DesktopHostDef def) {
    // def.policy is read before def is moved into the session.
    engine::log::info("desktop advert host, rewarded adverts: ", platform::rewardPolicyName(def.policy));
    auto session = std::make_unique<DesktopHostSession>(world, std::move(def));
    engine::Node* node = world.createNode("DesktopHost");
    world.dontDestroyOnLoad(node);
    node->addComponent<DesktopHostOverlay>();
    return session;
}

}  // namespace adverts
