#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/bitmap.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

// Fits the picture's aspect inside the rectangle, keeping the pivot where it is.
void fitAspect(glm::vec2& min, glm::vec2& max, float pictureAspect) {
    const glm::vec2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f || pictureAspect <= 0.0f) return;
    const glm::vec2 pivot = -min / size;
    glm::vec2 fitted = size;
    if (size.x / size.y > pictureAspect) {
        fitted.x = size.y * pictureAspect;
    } else {
        fitted.y = size.x / pictureAspect;
    }
    min = -fitted * pivot;
    max = fitted * (glm::vec2(1.0f) - pivot);
}

glm::vec2 rotate(glm::vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Where the ray from the origin along dir crosses the segment a-b (both on the unit
// square's outline); clamped to the segment.
glm::vec2 raySegment(glm::vec2 dir, glm::vec2 a, glm::vec2 b) {
    // Solve a + e·t = s·dir: crossing both sides with dir leaves t = (dir × a) / (e × dir).
    const glm::vec2 e = b - a;
    const float denom = e.x * dir.y - e.y * dir.x;
    if (std::abs(denom) < 1e-9f) return a;
    const float t = (dir.x * a.y - dir.y * a.x) / denom;
    return a + e * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void Image::populate(UiBuildContext& ctx, const UiRect& rect) {
    glm::vec2 min = rect.min, max = rect.max;
    const Bitmap* texture = picture && picture->isValid() ? picture.get() : nullptr;
    if (texture) ctx.list.retain(picture);
    if (preserveAspect && texture) fitAspect(min, max, texture->aspect());
    const glm::vec4 c = drawColour();
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const auto uvOf = [&](glm::vec2 p) {
        const glm::vec2 size = glm::max(max - min, glm::vec2(1e-6f));
        const glm::vec2 f = (p - min) / size;
        return glm::vec2(f.x, 1.0f - f.y);  // uv v runs down the picture
    };
    const auto addBox = [&](glm::vec2 a, glm::vec2 b) {
        const std::array<glm::vec2, 4> local{glm::vec2(a.x, b.y), b, glm::vec2(b.x, a.y), a};
        ctx.addLocalQuad(rect, local, {uvOf(local[0]), uvOf(local[1]), uvOf(local[2]), uvOf(local[3])}, c, texture);
    };

    switch (fillMethod) {
        case FillMethod::None:
            addBox(min, max);
            return;
        case FillMethod::Horizontal: {
            if (amount <= 0.0f) return;
            const float w = (max.x - min.x) * amount;
            if (fillOrigin == 1) {
                addBox({max.x - w, min.y}, max);
            } else {
                addBox(min, {min.x + w, max.y});
            }
            return;
        }
        case FillMethod::Vertical: {
            if (amount <= 0.0f) return;
            const float h = (max.y - min.y) * amount;
            if (fillOrigin == 1) {
                addBox({min.x, max.y - h}, max);
            } else {
                addBox(min, {max.x, min.y + h});
            }
            return;
        }
        case FillMethod::Radial360:
            break;
    }
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) {
        addBox(min, max);
        return;
    }
    // The sweep runs in the picture's unit square (-1..1 on both axes) so that equal amounts
    // cover equal shares of any rectangle, then maps back. Outline points clockwise from the
    // bottom middle; eight 45-degree steps go round.
    static constexpr std::array<glm::vec2, 8> outline{glm::vec2(0, -1), glm::vec2(-1, -1), glm::vec2(-1, 0),
                                                      glm::vec2(-1, 1), glm::vec2(0, 1),   glm::vec2(1, 1),
                                                      glm::vec2(1, 0),  glm::vec2(1, -1)};
    // Bottom, right, top, left: the outline index each origin starts at.
    static constexpr std::array<int, 4> startIndex{0, 6, 4, 2};
    const int start = startIndex[static_cast<std::size_t>(std::clamp(fillOrigin, 0, 3))];
    const auto point = [&](int step) {
        const int i = fillClockwise ? start + step : start - step;
        return outline[static_cast<std::size_t>(((i % 8) + 8) % 8)];
    };
    const glm::vec2 centre = 0.5f * (min + max), half = 0.5f * (max - min);
    const auto toLocal = [&](glm::vec2 unit) { return centre + unit * half; };
    const float sweep = amount * 2.0f * glm::pi<float>();
    const float step = 0.25f * glm::pi<float>();
    const float sign = fillClockwise ? -1.0f : 1.0f;  // clockwise turns negative with y up
    for (int k = 0; k < 8; ++k) {
        const float done = step * static_cast<float>(k);
        if (done >= sweep) break;
        const glm::vec2 a = point(k), b = point(k + 1);
        glm::vec2 end = b;
        if (sweep < done + step) end = raySegment(rotate(point(0), sign * sweep), a, b);
        const glm::vec2 lc = centre, la = toLocal(a), lb = toLocal(end);
        ctx.addLocalQuad(rect, {lc, la, lb, lb}, {uvOf(lc), uvOf(la), uvOf(lb), uvOf(lb)}, c, texture);
    }
}

}  // namespace engine
