/*
 * Keeps a string, its decoded form and a cached layout in step, and turns that layout into glyph
 * quads. New text goes through assign, which raises textVersion_ only when the string really
 * differs. refresh asks the catalogue again once its version has moved, and layout rebuilds only
 * when the text version, the font set or a setting differs from what the cache was made with.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/font_set.h"
#include "engine/ui/utf8.h"
#include "engine/world.h"

namespace engine {
namespace {

// Floats are compared exactly, so the slightest change rebuilds the layout. A field added to
// TextLayoutSettings must be compared here too, or the cache would outlive a change of it.
bool sameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
    return a.fontSize == b.fontSize && a.pixelsPerUnit == b.pixelsPerUnit && a.alignment == b.alignment &&
           a.overflow == b.overflow && a.lineSpacing == b.lineSpacing && a.minFontSize == b.minFontSize &&
           a.rectMin == b.rectMin &&
           a.rectMax == b.rectMax;
}

}  // namespace

float Text::effectiveMinFontSize() const {
    const float size = static_cast<float>(fontSize);
    // Equal sizes still leave fitting on in layoutText: one size is tried, and text that is too
    // big gets the ellipsis.
    if (minFontSize >= fontSize) return size;
    if (minFontSize > 0) return static_cast<float>(minFontSize);
    // Size 30 gives 18; size 14 gives 8.4, raised to 12; size 10 stays 10, as the floor may not
    // exceed the size itself.
    return std::min(size, std::max(static_cast<float>(kMinReadableFontSize), size * kDefaultMinFontScale));
}

const std::string& Text::text() const {
    refresh();
    return text_;
}

// Const, with mutable fields behind it, because the const text() may have to refresh.
void Text::assign(std::string text) const {
    if (text == text_) return;
    text_ = std::move(text);
    decoded_ = decodeUtf8(text_);
    ++textVersion_;
}

void Text::setText(std::string text) {
    id_.clear();
    args_.clear();
    // Without the catalogue pointer refresh returns early, so a later change of language cannot
    // replace the plain string.
    catalog_ = nullptr;
    assign(std::move(text));
}

void Text::setTextId(std::string id, TextArgs args) {
    // The same text asked for again (a HUD label set every frame): nothing to look up.
    if (catalog_ && id == id_ && args == args_ && catalog_ == world().services().get<TextCatalog>() &&
        catalog_->version() == catalogVersion_)
        return;
    id_ = std::move(id);
    args_ = std::move(args);
    catalog_ = world().services().get<TextCatalog>();
    if (!catalog_) {
        assign(id_);
        return;
    }
    catalogVersion_ = catalog_->version();
    assign(catalog_->text(id_, args_));
}

void Text::refresh() const {
    if (!catalog_ || catalog_->version() == catalogVersion_) return;
    catalogVersion_ = catalog_->version();
    assign(catalog_->text(id_, args_));
}

const TextLayout* Text::layout(FontSet& fonts, float pixelsPerUnit, const UiRect& rect) {
    if (!fonts.available()) return nullptr;
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.pixelsPerUnit = pixelsPerUnit;
    s.alignment = alignment;
    s.overflow = horizontalOverflow;
    s.lineSpacing = lineSpacing;
    s.minFontSize = effectiveMinFontSize();
    s.rectMin = rect.min;
    s.rectMax = rect.max;
    // Must come before the version test below, or a change of language would be missed by the
    // cache.
    refresh();
    // layoutVersion_ starts with all bits set while textVersion_ starts at 0, so the first call
    // builds.
    if (layoutVersion_ != textVersion_ || layoutFonts_ != &fonts || !sameSettings(s, layoutSettings_)) {
        layout_ = layoutText(fonts, decoded_, s);
        layoutVersion_ = textVersion_;
        layoutSettings_ = s;
        layoutFonts_ = &fonts;
    }
    return &layout_;
}

void Text::populate(UiBuildContext& ctx, const UiRect& rect) {
    refresh();
    if (!ctx.fonts || decoded_.empty()) return;
    const TextLayout* l = layout(*ctx.fonts, ctx.scale, rect);
    if (!l) return;
    const glm::vec4 c = drawColour();
    for (const LaidOutGlyph& g : l->glyphs) {
        // Corners run top-left, top-right, bottom-right, bottom-left. The box has y up and the
        // atlas v down, so max.y pairs with uvMin.y.
        const std::array<glm::vec2, 4> local{glm::vec2(g.min.x, g.max.y), g.max, glm::vec2(g.max.x, g.min.y), g.min};
        const std::array<glm::vec2, 4> uv{g.uvMin, glm::vec2(g.uvMax.x, g.uvMin.y), g.uvMax,
                                          glm::vec2(g.uvMin.x, g.uvMax.y)};
        ctx.addLocalQuad(rect, local, uv, c, g.page);
    }
}

}  // namespace engine
