#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Bitmap;

// One corner of a UI quad: window pixels (origin top-left, y down) and texture
// coordinates (0,0 = the bitmap's top-left pixel row, 1,1 = bottom-right).
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
};

// A screen-space quadrilateral. Corners go round the quad (top-left, top-right,
// bottom-right, bottom-left for an unrotated rectangle) and are drawn as the two triangles
// 0-1-2 and 0-2-3; rotated rectangles, fill-amount slices and degenerate quads (a triangle,
// with two equal corners) all fit this shape. Winding is not fixed (mirrored and rotated
// widgets flip it): draw without face culling.
struct UiQuad {
    std::array<UiVertex, 4> corners{};
    // Multiplies the texel; straight alpha, RGBA 0..1. Blend with src-alpha, one-minus-src-alpha.
    glm::vec4 colour{1.0f};
    // Null draws plain colour (a white texel). Glyph quads point at an atlas page, whose
    // texels are white with the glyph coverage in alpha.
    const Bitmap* texture = nullptr;
    // Index into UiDrawList::clips(), or -1 for no clipping.
    int clip = -1;
};

// A clip rectangle in window pixels; pixels outside [min, max) are not drawn (scissor).
struct UiClipRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// A run of consecutive quads sharing texture and clip: one draw call for a renderer.
struct UiDrawBatch {
    const Bitmap* texture = nullptr;
    int clip = -1;
    std::size_t firstQuad = 0;
    std::size_t quadCount = 0;
};

// Everything the UI wants drawn this frame, in draw order (later quads over earlier ones),
// rebuilt by UiSystem every frame. Texture pointers stay valid until the next rebuild: the
// images hold their pictures and the font cache holds its atlas pages.
class UiDrawList {
public:
    void clear() {
        quads_.clear();
        clips_.clear();
        retained_.clear();
    }
    void setScreenSize(glm::ivec2 size) { screenSize_ = size; }
    glm::ivec2 screenSize() const { return screenSize_; }  // window pixels the list was built for

    void add(const UiQuad& quad) { quads_.push_back(quad); }
    // An axis-aligned rectangle from min (top-left) to max (bottom-right), full uv.
    void addRect(glm::vec2 min, glm::vec2 max, glm::vec4 colour, const Bitmap* texture = nullptr, int clip = -1,
                 glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1});
    // Keeps a picture alive until the next rebuild, so a widget destroyed at the end of the
    // frame cannot free a texture the list still points at.
    void retain(std::shared_ptr<const Bitmap> bitmap) { retained_.push_back(std::move(bitmap)); }
    int addClip(const UiClipRect& rect) {
        clips_.push_back(rect);
        return static_cast<int>(clips_.size()) - 1;
    }

    const std::vector<UiQuad>& quads() const { return quads_; }
    const std::vector<UiClipRect>& clips() const { return clips_; }
    bool empty() const { return quads_.empty(); }
    // Consecutive quads grouped by (texture, clip), in draw order.
    std::vector<UiDrawBatch> batches() const;

private:
    std::vector<UiQuad> quads_;
    std::vector<UiClipRect> clips_;
    std::vector<std::shared_ptr<const Bitmap>> retained_;
    glm::ivec2 screenSize_{0, 0};
};

}  // namespace engine
