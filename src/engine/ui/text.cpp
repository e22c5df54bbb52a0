/*
 * Draws a string by caching its layout and turning the laid-out glyphs into quads. setText()
 * decodes the string and raises a version number; layout() compares that version, the font set and
 * the settings with those of the cached layout, and runs layoutText() again only when one differs.
 * populate() goes through layout(), so an unchanged text costs only its quads.
 */
#include "engine/ui/text.h"

#include "engine/ui/font_set.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

bool sameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
    return a.fontSize == b.fontSize && a.pixelsPerUnit == b.pixelsPerUnit && a.alignment == b.alignment &&
           a.overflow == b.overflow && a.lineSpacing == b.lineSpacing && a.rectMin == b.rectMin &&
           a.rectMax == b.rectMax;
}

}  // namespace

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    decoded_ = decodeUtf8(text_);
    ++textVersion_;
}

const TextLayout* Text::layout(FontSet& fonts, float pixelsPerUnit, const UiRect& rect) {
    if (!fonts.available()) return nullptr;
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.pixelsPerUnit = pixelsPerUnit;
    s.alignment = alignment;
    s.overflow = horizontalOverflow;
    s.lineSpacing = lineSpacing;
    // These bounds are relative to the pivot, so moving or turning the node keeps the cached
    // layout, while resizing it rebuilds.
    s.rectMin = rect.min;
    s.rectMax = rect.max;
    if (layoutVersion_ != textVersion_ || layoutFonts_ != &fonts || !sameSettings(s, layoutSettings_)) {
        layout_ = layoutText(fonts, decoded_, s);
        layoutVersion_ = textVersion_;
        layoutSettings_ = s;
        layoutFonts_ = &fonts;
    }
    // Points at the member cache, so a later call that rebuilds the layout changes what the caller
    // sees.
    return &layout_;
}

void Text::populate(UiBuildContext& ctx, const UiRect& rect) {
    if (!ctx.fonts || decoded_.empty()) return;
    const TextLayout* l = layout(*ctx.fonts, ctx.scale, rect);
    if (!l) return;
    const glm::vec4 c = drawColour();
    for (const LaidOutGlyph& g : l->glyphs) {
        // Both arrays run top-left, top-right, bottom-right, bottom-left. Positions have y up and
        // uvs have v down, so the top-left corner pairs max.y with uvMin.y.
        const std::array<glm::vec2, 4> local{glm::vec2(g.min.x, g.max.y), g.max, glm::vec2(g.max.x, g.min.y), g.min};
        const std::array<glm::vec2, 4> uv{g.uvMin, glm::vec2(g.uvMax.x, g.uvMin.y), g.uvMax,
                                          glm::vec2(g.uvMin.x, g.uvMax.y)};
        ctx.addLocalQuad(rect, local, uv, c, g.page);
    }
}

}  // namespace engine
