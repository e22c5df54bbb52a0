#pragma once

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

struct UiRect;

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit is scaleFactor window pixels
    ScaleWithScreenSize,  // canvas units follow referenceResolution, scaled to the window
};

// The root of a UI tree, covering the whole window. Widgets below it are laid out in canvas
// units; the canvas maps those to window pixels. A Canvas below another canvas is an
// ordinary part of that canvas' tree.
class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};  // canvas units the layout is authored for
    // 0 follows the window's width, 1 its height, in between a blend (in log space, so
    // halving the width and doubling the height at 0.5 keeps the scale).
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // pixels per unit in ConstantPixelSize mode
    int sortOrder = 0;         // higher canvases draw over lower ones and get the pointer first

    // Window pixels per canvas unit for a window of this size (pixels).
    float scaleFor(glm::ivec2 screenSize) const;
    // The canvas' own rectangle for that window: origin bottom-left, canvas units.
    UiRect rootRect(glm::ivec2 screenSize) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
