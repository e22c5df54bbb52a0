/*
 * Turns decoded text into placed glyph boxes. layoutText measures at the asked size, lets
 * fittingSize look for a smaller one if shrinking is on, measures again at the chosen size, breaks
 * lines, cuts with an ellipsis if needed and then aligns the block. Line spans are index ranges
 * into the arrays of Measured. Font measures come in raster pixels, and the factor unit (font size
 * divided by pixel size) turns them into canvas units.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/font_set.h"
#include "engine/ui/line_breaks.h"

namespace engine {
namespace {

constexpr char32_t kEllipsis = U'\u2026';
// Each try at fitting is this much smaller than the one before.
constexpr float kShrinkStep = 0.92f;
// Sizes are chosen from advances measured at the asked size; hinting at the smaller size can
// make a line a little wider, so the choice keeps this much room.
constexpr float kFitMargin = 0.97f;

struct Item {
    FontGlyph g;
    float advance = 0.0f;  // units
    float kern = 0.0f;     // units, against the previous character
};

// All four run in parallel: index i is the same character in each. The flat arrays repeat the
// items' values in the form breakLines takes.
struct Measured {
    std::u32string text;  // as laid out: no '\r', tabs as spaces
    std::vector<Item> items;
    std::vector<float> advances, kern;
};

bool isNewline(char32_t c) { return c == U'\n'; }

Measured measure(FontSet& fonts, std::u32string_view text, int pixelSize, float unit) {
    Measured m;
    m.text.reserve(text.size());
    for (char32_t c : text) {
        // Dropping it makes "\r\n" a single line break.
        if (c == U'\r') continue;
        m.text.push_back(c == U'\t' ? U' ' : c);
    }
    m.items.resize(m.text.size());
    for (std::size_t i = 0; i < m.text.size(); ++i) {
        Item& item = m.items[i];
        // A newline keeps an empty item with no advance, so the indices still match the text.
        if (isNewline(m.text[i])) continue;
        item.g = fonts.glyph(m.text[i], pixelSize);
        if (item.g.glyph) item.advance = item.g.glyph->advance * unit;
        if (i > 0 && !isNewline(m.text[i - 1])) {
            const Item& prev = m.items[i - 1];
            // Kerning pairs glyph indices of one font, so characters drawn from two different
            // fonts get none.
            if (prev.g.font && prev.g.font == item.g.font && prev.g.glyph && item.g.glyph)
                item.kern = item.g.font->kerning(prev.g.glyph->index, item.g.glyph->index, pixelSize) * unit;
        }
    }
    m.advances.reserve(m.items.size());
    m.kern.reserve(m.items.size());
    for (const Item& it : m.items) {
        m.advances.push_back(it.advance);
        m.kern.push_back(it.kern);
    }
    return m;
}

int pixelSizeFor(float fontSize, float pixelsPerUnit) {
    // The lower bound of 1 matters because callers divide by the result. Rounding is made good by
    // unit: 14.3 at scale 1 gives 14 pixels and a unit of about 1.021.
    return std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 1, FontSet::kMaxPixelSize);
}

float blockHeightOf(const FontMetrics& m, float unit, float lineSpacing, std::size_t lines) {
    return (m.ascender - m.descender) * unit + m.lineHeight * unit * lineSpacing * static_cast<float>(lines - 1);
}

// The largest size from s.fontSize down to s.minFontSize at which the text fits the
// rectangle without breaking a word; none when even the smallest does not.
std::optional<float> fittingSize(FontSet& fonts, const Measured& base, int basePixels, const TextLayoutSettings& s,
                                 float width, float height) {
    const FontMetrics metrics = fonts.metrics(basePixels);
    const float baseUnit = s.fontSize / static_cast<float>(basePixels);
    std::vector<float> advances(base.advances.size()), kern(base.kern.size());
    // From 30 down to 18 the tries are 30, 27.6, about 25.4 and so on. The max makes the last one
    // exactly 18, so the minimum itself is tried and the loop ends.
    for (float size = s.fontSize;; size = std::max(s.minFontSize, size * kShrinkStep)) {
        const float scale = size / s.fontSize;
        for (std::size_t i = 0; i < advances.size(); ++i) {
            // Scaling the base advances saves asking the fonts for glyphs at every size tried.
            advances[i] = base.advances[i] * scale;
            kern[i] = base.kern[i] * scale;
        }
        const auto lines = breakLines(base.text, advances, kern, width * kFitMargin, false);
        float widest = 0.0f;
        for (const LineSpan& l : lines) widest = std::max(widest, l.width);
        const float h = blockHeightOf(metrics, baseUnit * scale, s.lineSpacing, lines.size());
        // With a width of 100 each line must stay within 97. An unbroken word wider than that
        // fails here and leads to a smaller size.
        if (widest <= width * kFitMargin && h <= height) return size;
        if (size <= s.minFontSize) return std::nullopt;
    }
}

}  // namespace

TextLayout layoutText(FontSet& fonts, std::u32string_view text, const TextLayoutSettings& s) {
    TextLayout out;
    if (!fonts.available() || s.fontSize <= 0.0f) return out;
    const float maxWidth = s.rectMax.x - s.rectMin.x;
    const float maxHeight = s.rectMax.y - s.rectMin.y;
    const bool wrap = s.overflow == HorizontalOverflow::Wrap && maxWidth > 0.0f;
    // The small tolerance lets a minimum equal to the font size through, which turns on the
    // ellipsis without any shrinking.
    const bool fit = wrap && maxHeight > 0.0f && s.minFontSize > 0.0f && s.minFontSize < s.fontSize + 1e-4f;

    float fontSize = s.fontSize;
    int pixelSize = pixelSizeFor(fontSize, s.pixelsPerUnit);
    Measured m = measure(fonts, text, pixelSize, fontSize / static_cast<float>(pixelSize));
    bool truncate = false;
    if (fit) {
        const std::optional<float> size = fittingSize(fonts, m, pixelSize, s, maxWidth, maxHeight);
        truncate = !size;
        const float chosen = size ? *size : s.minFontSize;
        if (chosen != fontSize) {
            fontSize = chosen;
            pixelSize = pixelSizeFor(fontSize, s.pixelsPerUnit);
            // Glyphs and advances belong to one raster size, so m, pixelSize and fontSize have to
            // change together.
            m = measure(fonts, text, pixelSize, fontSize / static_cast<float>(pixelSize));
        }
    }
    const float unit = fontSize / static_cast<float>(pixelSize);  // canvas units per raster pixel
    out.pixelSize = pixelSize;
    out.fontSize = fontSize;

    // Breaks at the full width, not the reduced one used for choosing the size; the difference
    // absorbs hinting. A width of 0 stands for no wrapping.
    std::vector<LineSpan> ranges = breakLines(m.text, m.advances, m.kern, wrap ? maxWidth : 0.0f, true);

    const FontMetrics metrics = fonts.metrics(pixelSize);
    const float ascender = metrics.ascender * unit, descender = metrics.descender * unit;
    const float lineHeight = metrics.lineHeight * unit * s.lineSpacing;

    // What does not fit even at the smallest size: the lines that fit, the last one ending in "…".
    Item ellipsis;
    if (fit) {
        // At least one line stays, even if it alone is taller than the box. With the 16 and 18 of
        // a font as above, a box 40 high keeps two lines (34) of three (52).
        std::size_t fitting = ranges.size();
        while (fitting > 1 && blockHeightOf(metrics, unit, s.lineSpacing, fitting) > maxHeight) --fitting;
        const bool cut = fitting < ranges.size();
        const bool tooWide = ranges[fitting - 1].width > maxWidth;
        // No fitting size alone is not enough for an ellipsis: with words broken and the full
        // width used, all the lines may still fit.
        if (truncate && (cut || tooWide)) {
            ranges.resize(fitting);
            ellipsis.g = fonts.glyph(kEllipsis, pixelSize);
            if (ellipsis.g.glyph) ellipsis.advance = ellipsis.g.glyph->advance * unit;
            LineSpan& last = ranges.back();
            // Characters go until the ellipsis has room: width 98 plus 10 in a box of 100 drops
            // one character of 8, leaving 90 + 10.
            while (last.end > last.begin && last.width + ellipsis.advance > maxWidth) {
                --last.end;
                // end has already moved, so it indexes the dropped character. The kerning of a
                // line's first character was not part of the width, so it is not taken off.
                last.width -= m.advances[last.end] + (last.end > last.begin ? m.kern[last.end] : 0.0f);
            }
            // Trailing spaces go too, so the ellipsis sits right against the last word.
            while (last.end > last.begin && m.text[last.end - 1] == U' ') {
                --last.end;
                last.width -= m.advances[last.end] + (last.end > last.begin ? m.kern[last.end] : 0.0f);
            }
            // Centred and right-aligned lines are placed by this width, so it must include the
            // ellipsis.
            last.width += ellipsis.advance;
            out.ellipsised = true;
        }
    }

    const float blockHeight = ascender - descender + lineHeight * static_cast<float>(ranges.size() - 1);
    // Relies on the order of TextAlignment: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float top = s.rectMax.y;
    // In a rectangle from 0 to 100, a block 40 high has its top at 70 when in the middle and at 40
    // when at the bottom.
    if (row == 1) top = 0.5f * (s.rectMin.y + s.rectMax.y) + 0.5f * blockHeight;
    if (row == 2) top = s.rectMin.y + blockHeight;

    // The x bounds start swapped so that the min and max in the line loop bring them to the real
    // extent.
    out.blockMin = {s.rectMax.x, top - blockHeight};
    out.blockMax = {s.rectMin.x, top};
    const auto place = [&](const Item& it, char32_t cp, float pen, const TextLine& line) {
        // Counted before the return below, so a missing character without a box is counted as
        // well.
        if (it.g.missing) ++out.missingGlyphs;
        const Glyph* g = it.g.glyph;
        if (!g || !g->page || g->size.x <= 0 || g->size.y <= 0) return;
        LaidOutGlyph q;
        // The vertical bearing reaches from the baseline up to the glyph's top: bearing 9 and
        // height 12 put the bottom 3 pixels under the baseline.
        q.min = {pen + static_cast<float>(g->bearing.x) * unit,
                 line.baseline + static_cast<float>(g->bearing.y - g->size.y) * unit};
        q.max = q.min + glm::vec2(g->size) * unit;
        q.uvMin = g->uvMin;
        q.uvMax = g->uvMax;
        q.page = g->page;
        q.codepoint = cp;
        q.missing = it.g.missing;
        out.glyphs.push_back(q);
    };
    for (std::size_t li = 0; li < ranges.size(); ++li) {
        const LineSpan& r = ranges[li];
        TextLine line;
        line.width = r.width;
        line.baseline = top - ascender - lineHeight * static_cast<float>(li);
        line.left = s.rectMin.x;
        if (column == 1) line.left = 0.5f * (s.rectMin.x + s.rectMax.x) - 0.5f * line.width;
        if (column == 2) line.left = s.rectMax.x - line.width;
        line.firstGlyph = out.glyphs.size();
        out.blockMin.x = std::min(out.blockMin.x, line.left);
        out.blockMax.x = std::max(out.blockMax.x, line.left + line.width);

        float pen = line.left;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const Item& it = m.items[i];
            // The first character's kerning refers to one on the line before, so it is skipped.
            if (i > r.begin) pen += it.kern;
            place(it, m.text[i], pen, line);
            pen += it.advance;
        }
        // The ellipsis has no index in m, so it is placed separately, where the pen stopped. It
        // counts among the line's glyphs.
        if (out.ellipsised && li + 1 == ranges.size()) place(ellipsis, kEllipsis, pen, line);
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace engine
