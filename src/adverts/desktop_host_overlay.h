#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace adverts {

// Plays the desktop host's adverts: moves them on with unscaled game time (a rewarded advert
// plays while the game is paused) and shows the running one as a dimmed full-screen panel
// with a countdown; a rewarded one can be closed early. Headless the panel exists but is
// never drawn.
class DesktopHostOverlay : public engine::Component {
public:
    void awake() override;
    void update() override;

private:
    engine::Weak<engine::Node> panel_;
    engine::Weak<engine::Text> title_;
    engine::Weak<engine::Text> countdown_;
    engine::Weak<engine::Node> closeButton_;
};

}  // namespace adverts
