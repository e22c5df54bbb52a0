/*
 * Lays out UI rectangles from the root down. layoutChildRect() needs the parent's finished UiRect,
 * because it measures anchors in the parent's pivot frame and multiplies the child's transform
 * onto the parent's. The resulting UiRect then serves drawing, through toCanvasPoint(), and hit
 * testing, through the inverse map.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/node.h"

namespace engine {

glm::vec2 UiRect::toCanvasPoint(glm::vec2 local) const {
    const glm::vec3 p = toCanvas * glm::vec3(local, 1.0f);
    return {p.x, p.y};
}

std::array<glm::vec2, 4> UiRect::canvasCorners() const {
    return {toCanvasPoint({min.x, max.y}), toCanvasPoint({max.x, max.y}), toCanvasPoint({max.x, min.y}),
            toCanvasPoint({min.x, min.y})};
}

bool UiRect::containsCanvasPoint(glm::vec2 canvasPoint) const {
    // A zero scale makes the matrix singular, and inverting it would give infinities or NaN.
    if (std::abs(glm::determinant(toCanvas)) < 1e-12f) return false;
    const glm::vec3 local = glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f);
    // The upper edges are exclusive, so a point on the border shared by two touching rectangles
    // hits one of them, not both.
    return local.x >= min.x && local.x < max.x && local.y >= min.y && local.y < max.y;
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& p = node().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(glm::vec2 p) { node().setLocalPosition({p.x, p.y, node().localPosition().z}); }

void RectTransform::setAnchor(glm::vec2 anchor, glm::vec2 pivotAt, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    sizeDelta = size;
    setAnchoredPosition(position);
}

void RectTransform::setStretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With a parent 800 wide and insets of 10 left and 30 right, sizeDelta.x is -40 and the width
    // 760. The position is 0.5 * (10 - 30) = -10, so the centre sits at 390 and the edges at 10
    // and 770.
    sizeDelta = -(insetMin + insetMax);
    setAnchoredPosition(0.5f * (insetMin - insetMax));
}

UiRect layoutChildRect(const UiRect& parent, const Node& child) {
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, sizeDelta{0.0f};
    if (const auto* rt = child.getComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
    }
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 aMin = parent.min + parentSize * anchorMin;
    const glm::vec2 aMax = parent.min + parentSize * anchorMax;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec3& lp = child.localPosition();
    // Still in the parent's pivot frame, since aMin starts from parent.min. With split anchors the
    // child's own pivot also picks the reference point within the anchored span.
    const glm::vec2 pivotPosition = aMin + (aMax - aMin) * pivot + glm::vec2(lp.x, lp.y);

    // Only the turn about z matters on a flat canvas; read it from where the rotation sends
    // the x axis, which stays exact when euler read-back would fold angles.
    const glm::vec3 x = child.localRotation() * glm::vec3(1, 0, 0);
    const float angle = std::atan2(x.y, x.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec3& scale = child.localScale();

    // Columns of T(pivot) · R(angle) · S(scale).
    const glm::mat3 local(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                          glm::vec3(pivotPosition, 1.0f));
    UiRect out;
    out.toCanvas = parent.toCanvas * local;
    // The pivot is the origin of the child's frame: a width of 100 with pivot 0.25 runs from -25
    // to 75.
    out.min = -size * pivot;
    out.max = size * (glm::vec2(1.0f) - pivot);
    return out;
}

}  // namespace engine
