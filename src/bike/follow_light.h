#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Light;
class TrailRenderer;
}  // namespace engine

// A light streak that shows only while its lamp is lit: every frame the trail is enabled
// exactly when the target light's intensity is above 0.2 (a brake light's streak while braking).
class FollowLight : public engine::Component {
public:
    engine::Weak<engine::Light> target;
    engine::Weak<engine::TrailRenderer> tr;

    void update() override;
};
