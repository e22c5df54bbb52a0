/*
 * Shows a trail only while its lamp is bright enough.
 */
#include "bike/follow_light.h"

#include "engine/render/light.h"
#include "engine/render/trail_renderer.h"

void FollowLight::update() {
    engine::TrailRenderer* trail = tr.get();
    const engine::Light* light = target.get();
    if (!trail || !light) return;
    // A fading lamp loses its streak before it is fully dark.
    const bool lit = light->intensity > 0.2f;
    if (trail->enabled() != lit) trail->setEnabled(lit);
}
