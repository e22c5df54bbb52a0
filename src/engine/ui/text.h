#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_catalog.h"
#include "engine/ui/text_layout.h"

namespace engine {

// A UTF-8 text drawn in the node's rectangle with the UI font: either a plain string
// (setText: names, numbers) or a text of the catalogue by id (setTextId), which follows a
// change of language at once.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels never swallow the taps meant for their button

    const std::string& text() const;
    void setText(std::string text);
    // Shows the catalogue's text `id` (TextCatalog in world.services()) with its placeholders
    // filled from args; without a catalogue the id itself shows.
    void setTextId(std::string id, TextArgs args = {});
    const std::string& textId() const { return id_; }  // empty for a plain string

    int fontSize = 14;  // canvas units per em
    TextAlignment alignment = TextAlignment::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // With Wrap, a text too big for its box is drawn smaller, down to this size (canvas units
    // per em), then ends in "…"; it never runs out of the box. 0: kDefaultMinFontScale of
    // fontSize (at least kMinReadableFontSize). fontSize or more: never shrunk.
    int minFontSize = 0;
    static constexpr float kDefaultMinFontScale = 0.6f;
    static constexpr int kMinReadableFontSize = 12;
    float effectiveMinFontSize() const;

    void populate(UiBuildContext& context, const UiRect& rect) override;

    // Lays the text out as it would be drawn at this canvas scale (pixels per unit), reusing
    // the last layout when nothing that affects it changed. Null when there is no font.
    const TextLayout* layout(FontSet& fonts, float pixelsPerUnit, const UiRect& rect);

private:
    void assign(std::string text) const;
    // Resolves the id again when the catalogue's language changed.
    void refresh() const;

    mutable std::string text_;
    mutable std::u32string decoded_;
    mutable std::uint64_t textVersion_ = 0;
    std::string id_;
    TextArgs args_;
    const TextCatalog* catalog_ = nullptr;
    mutable std::uint64_t catalogVersion_ = 0;
    // What the cached layout was made from.
    std::uint64_t layoutVersion_ = ~std::uint64_t{0};
    TextLayoutSettings layoutSettings_;
    const FontSet* layoutFonts_ = nullptr;
    TextLayout layout_;
};

}  // namespace engine
