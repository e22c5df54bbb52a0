/*
 * Works out a canvas' pixel scale and root rectangle, and registers the canvas with the UI system
 * while it is enabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFor(glm::ivec2 screenSize) const {
    // The lower bound keeps rootRect() from dividing by zero.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
    const glm::vec2 screen = glm::max(glm::vec2(screenSize), glm::vec2(1.0f));
    const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With reference 1280x720 and a 2560x720 window the logs are 1 and 0: match 0 gives scale 2,
    // 0.5 about 1.41, and 1 gives 1.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiRect Canvas::rootRect(glm::ivec2 screenSize) const {
    UiRect r;
    r.min = {0.0f, 0.0f};
    r.max = glm::vec2(glm::max(screenSize, glm::ivec2(1))) / scaleFor(screenSize);
    return r;
}

void Canvas::onEnable() {
    if (UiSystem* ui = UiSystem::of(world())) ui->addCanvas(this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = UiSystem::of(world())) ui->removeCanvas(this);
}

}  // namespace engine
