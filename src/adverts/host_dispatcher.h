#pragma once

#include "engine/component.h"

namespace engine {
class World;
}
namespace platform {
struct HostCall;
}

namespace adverts {

// Delivers one call of the host: finds the target node by name (or path) among the live
// scenes and hands the operation to its HostReceiver components. An unknown node or
// operation is an error line naming it; false then.
bool deliverHostCall(engine::World& world, const platform::HostCall& call);

// Takes the calls the host posted to the world's platform::HostInbox and delivers them on the
// main thread, once per frame (paused or not: a paused game waits for exactly these answers).
class HostDispatcher : public engine::Component {
public:
    void update() override;
};

}  // namespace adverts
