#pragma once

#include <deque>
#include <string>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace engine {
class World;
}
namespace platform {
class DesktopGameService;
}

namespace app {

// The desktop game service's toasts ("achievement unlocked") on screen: each one for a few
// seconds of unscaled time, one after the other, on a canvas of its own that survives scene
// loads and lies above the game's screens. Without a window they are only logged.
class ToastOverlay : public engine::Component {
public:
    static constexpr float kShowSeconds = 3.0f;  // unscaled seconds per toast

    // Adds the overlay to the surviving scene; `service` must outlive the world.
    static ToastOverlay* install(engine::World& world, platform::DesktopGameService& service, bool drawn);

    void update() override;

    const std::string& showing() const { return showing_; }  // empty between toasts
    // A line of the game's own (a save that failed), shown like the service's toasts.
    void tell(std::string text) { waiting_.push_back(std::move(text)); }

private:
    platform::DesktopGameService* service_ = nullptr;
    engine::Weak<engine::Node> panel_;
    engine::Weak<engine::Text> text_;
    std::deque<std::string> waiting_;
    std::string showing_;
    double shownAt_ = 0.0;
};

}  // namespace app
