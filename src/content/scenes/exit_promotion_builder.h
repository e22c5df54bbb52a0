#pragma once

namespace engine {
class World;
}
class Exit_Ads;

namespace content {

struct GameData;

// Adds the Sprite_Saver (surviving; default picture and link from the promotion settings) and the
// Exit_Ads node (endpoints and API key from the settings) to the scene being built.
Exit_Ads* addExitPromotion(engine::World& world, const GameData& data);

}  // namespace content
