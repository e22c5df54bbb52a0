#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class Bitmap;

// How an image shows only part of itself (progress bars, loading bars, radial timers).
enum class FillMethod : std::uint8_t {
    None,        // the whole picture, whatever fillAmount says
    Horizontal,  // origin 0 = from the left edge, 1 = from the right
    Vertical,    // origin 0 = from the bottom edge, 1 = from the top
    Radial360,   // a sweep around the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

// A picture (or a plain colour) filling the node's rectangle.
class Image : public Graphic {
public:
    std::shared_ptr<Bitmap> picture;  // null draws plain colour
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1.0f;      // 0 .. 1, clamped when drawn
    bool fillClockwise = true;    // radial sweeps only
    bool preserveAspect = false;  // fit the picture inside the rectangle without stretching

    void populate(UiBuildContext& context, const UiRect& rect) override;
};

}  // namespace engine
