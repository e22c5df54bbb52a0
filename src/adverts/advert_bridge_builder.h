#pragma once

#include <string_view>

namespace engine {
class Node;
class World;
}  // namespace engine

namespace adverts {

// The name of the bridge's node; the host addresses its calls to it.
inline constexpr std::string_view kBridgeNodeName = "AdEmpty";

// Creates the advert bridge of a scene: the node "AdEmpty" with the AdEmpty component, the
// dispatcher of host calls, and its canvas "CustomCanvas/Panel" holding the hidden
// "LoopDialog" and "RewardDialog". Every scene builds one; the first survives scene loads and
// later copies remove themselves.
engine::Node* buildAdvertBridge(engine::World& world);

}  // namespace adverts
