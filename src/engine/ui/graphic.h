#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Bitmap;
class FontSet;
class UiDrawList;

// What a widget needs to turn its rectangle into quads.
struct UiBuildContext {
    UiDrawList& list;
    FontSet* fonts = nullptr;   // null: no font, texts are skipped
    float scale = 1.0f;         // window pixels per canvas unit
    float screenHeight = 0.0f;  // window pixels
    int clip = -1;              // clip rectangle index for the quads, -1 none

    glm::vec2 toWindow(glm::vec2 canvas) const { return {canvas.x * scale, screenHeight - canvas.y * scale}; }
    // A quad given by four points of the rectangle's local frame (y up) and their uvs (v down).
    void addLocalQuad(const UiRect& rect, const std::array<glm::vec2, 4>& local, const std::array<glm::vec2, 4>& uv,
                      glm::vec4 colour, const Bitmap* texture);
};

// Something drawn in a node's rectangle: an image or a text.
class Graphic : public Component {
public:
    glm::vec4 colour{1.0f};  // RGBA 0..1, straight alpha
    // Whether the widget catches pointers. A caught pointer goes to the nearest Button on
    // this node or above it; with none there it is swallowed, so a panel behind buttons
    // keeps touches from reaching what lies below.
    bool raycastTarget = true;

    void setAlpha(float alpha) { colour.a = alpha; }
    // The colour drawn: colour times the tint of a Button that uses this graphic.
    glm::vec4 drawColour() const { return colour * tint_; }
    glm::vec4 tint() const { return tint_; }

    // Adds this widget's quads for its laid-out rectangle.
    virtual void populate(UiBuildContext& context, const UiRect& rect) = 0;

private:
    friend class Button;
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
