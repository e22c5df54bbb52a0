#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {
class WheelCollider;
}
class Skidmarks;

// Lays the tyre mark of one wheel: on the wheel collider's node, every physics step while
// enabled (the bike's effects enable it while the wheel is on the ground), it adds a section
// to the scene's Skidmarks whenever the tyre slides sideways harder than startSlipValue.
// It only reads the wheel and the body it is mounted on (the wheel's attached rigid body:
// the top of a race bike's hierarchy is a group node without one).
class WheelSkidmarks : public engine::Component {
public:
    float startSlipValue = 0.4f;            // sideways slip (radians) above which a mark is laid

    std::int32_t lastMark() const { return lastSkidmark; }
    // False when the scene has no Skidmarks: this wheel then lays nothing.
    bool laying() const { return skidmarks.get() != nullptr; }

    void start() override;
    void fixedUpdate() override;
    // A wheel leaving the ground ends its mark, so a landing never joins the strip across the gap.
    void onDisable() override { lastSkidmark = -1; }

private:
    engine::Weak<Skidmarks> skidmarks;
    std::int32_t lastSkidmark = -1;
    engine::Weak<engine::WheelCollider> wheel_col;
};
