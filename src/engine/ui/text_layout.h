#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Bitmap;
class FontSet;

// Where a text block sits in its rectangle, vertical part first.
enum class TextAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// What happens to a line wider than the rectangle: Wrap breaks it by the Unicode rules
// (between words, or between any two Chinese characters, never before closing punctuation),
// Overflow lets it run past the edges.
enum class HorizontalOverflow : std::uint8_t { Wrap, Overflow };

struct TextLayoutSettings {
    float fontSize = 14.0f;      // canvas units per em; usually 14 to 120
    float pixelsPerUnit = 1.0f;  // window pixels per canvas unit; sets the raster size so glyphs stay sharp
    TextAlignment alignment = TextAlignment::UpperLeft;
    HorizontalOverflow overflow = HorizontalOverflow::Wrap;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // With Wrap and above 0: a text that does not fit the rectangle is drawn smaller, down to
    // this size (canvas units per em); one that does not fit even then keeps the lines that
    // fit and ends the last of them with "…". 0: never shrunk, lines below the box still drawn.
    float minFontSize = 0.0f;
    glm::vec2 rectMin{0.0f};   // the rectangle, canvas units, y up
    glm::vec2 rectMax{0.0f};
};

// One glyph's box in the rectangle's space (canvas units, y up) and where it is on its
// atlas page (v down: uvMin.y is the glyph's top row).
struct LaidOutGlyph {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    const Bitmap* page = nullptr;
    char32_t codepoint = 0;
    bool missing = false;  // no font had it; a stand-in mark is shown
};

struct TextLine {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float left = 0.0f;      // where the pen starts, canvas units
    float width = 0.0f;     // sum of advances, trailing spaces of a wrapped line excluded
    float baseline = 0.0f;  // canvas units, y up
};

struct TextLayout {
    std::vector<LaidOutGlyph> glyphs;  // visible glyphs only (spaces have no box)
    std::vector<TextLine> lines;
    // The line boxes: from the first line's ascender to the last line's descender, and from
    // the leftmost line start to the rightmost line end. Alignment places this block.
    glm::vec2 blockMin{0.0f}, blockMax{0.0f};
    int pixelSize = 0;              // raster size the glyphs were drawn at
    float fontSize = 0.0f;          // the size drawn at: the asked one, or smaller to fit
    bool ellipsised = false;        // text was left out and "…" ends the last line
    std::size_t missingGlyphs = 0;  // characters no font could show
};

// Lays out text (already decoded) in the rectangle: line breaks at '\n' and, with Wrap, at
// the rectangle's width (a rectangle of no width does not wrap; a word wider than the line
// breaks between characters); with minFontSize, shrinks and ellipsises to fit; advances and
// kerning from the fonts; then the block is aligned. With no font available the layout is
// empty.
TextLayout layoutText(FontSet& fonts, std::u32string_view text, const TextLayoutSettings& settings);

}  // namespace engine
