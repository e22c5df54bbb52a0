#pragma once

#include "engine/component.h"

namespace engine {

// The ears of the game: put it on the camera node. The audio system hears from this node's
// position and facing each frame. With several enabled, the one enabled last is heard;
// with none, the listener stays at the world origin facing +z.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
