/*
 * Empties the host's inbox once per frame and offers each call to the HostReceiver components on
 * the node it names, in component order, until one accepts it. The result is ignored there, so a
 * call that fails is logged and the next one still gets its turn.
 */
#include "adverts/host_dispatcher.h"

#include "adverts/host_receiver.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"
#include "platform/host_inbox.h"

namespace adverts {

bool deliverHostCall(engine::World& world, const platform::HostCall& call) {
    engine::Node* target = call.target.empty() ? nullptr : world.find(call.target);
    if (!target) {
        engine::log::error("host call ", call.operation, ": no node named '", call.target, "'");
        return false;
    }
    engine::Weak<engine::Node> alive(target);
    for (std::size_t i = 0; i < target->componentCount() && alive; ++i) {
        auto* receiver = dynamic_cast<HostReceiver*>(target->componentAt(i));
        // A receiver that answers false passes the call on, so several receivers on one node can
        // share out the operations.
        if (receiver && !target->componentAt(i)->destroying() &&
            receiver->receiveHostCall(call.operation, call.argument))
            return true;
    }
    engine::log::error("host call: node '", call.target, "' has no operation '", call.operation, "'");
    return false;
}

void HostDispatcher::update() {
    auto* inbox = world().services().get<platform::HostInbox>();
    if (!inbox) return;
    for (const platform::HostCall& call : inbox->takeAll()) deliverHostCall(world(), call);
}

}  // namespace adverts
