#pragma once

#include <array>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {

class Node;

// A node's rectangle as laid out: a 2-D affine map from the node's pivot frame to canvas
// units (origin at the canvas' bottom-left, y up), and the rectangle in that pivot frame.
struct UiRect {
    glm::mat3 toCanvas{1.0f};
    glm::vec2 min{0.0f};  // relative to the pivot, canvas units before the node's scale
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 toCanvasPoint(glm::vec2 local) const;
    // Canvas-space corners: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> canvasCorners() const;
    glm::vec2 canvasCentre() const { return toCanvasPoint(0.5f * (min + max)); }
    // False for a rectangle squashed to nothing (scale 0), which nothing can hit.
    bool containsCanvasPoint(glm::vec2 canvasPoint) const;
};

// The anchored-rectangle placement of a UI node inside its parent's rectangle.
//
// Anchors are fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right). With both
// anchors at one point the rectangle has size sizeDelta; with split anchors it stretches
// with the parent and sizeDelta is added to the anchored span. The pivot (a fraction of the
// node's own rectangle) sits at the anchor reference point plus the anchored position, and
// the node's scale and rotation about z turn the rectangle around its pivot.
//
// The anchored position is the node's local position (x, y; z is unused), so game code
// and animations that move a UI node's local position move it in canvas units.
// A UI node without a RectTransform fills its parent (anchors 0..1, no size delta).
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};  // canvas units

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    // Places a rectangle of this size at one anchor point (the usual fixed-size widget).
    void setAnchor(glm::vec2 anchor, glm::vec2 pivotAt, glm::vec2 position, glm::vec2 size);
    // Stretches over the parent with the given insets (canvas units: left, bottom, right, top).
    void setStretch(glm::vec2 insetMin = {0, 0}, glm::vec2 insetMax = {0, 0});
};

// The child's rectangle inside its parent's, from the child's RectTransform (or the
// fill-the-parent default when it has none) and the node's local position, scale and
// rotation about z (degrees, counter-clockwise on screen).
UiRect layoutChildRect(const UiRect& parent, const Node& child);

}  // namespace engine
