/*
 * Turns a string into positioned glyph quads in the rectangle's own units, y up. Characters are
 * first measured into items and split into paragraphs at newlines, then breakParagraph() cuts each
 * paragraph into lines. Only then is the line count known, so the block is placed vertically and
 * each line horizontally in a last pass. Paragraphs and lines are index ranges into one items
 * vector, which no longer changes once line breaking starts.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font_set.h"

namespace engine {
namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line and opening punctuation never ends one.
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view closing = U"，。！？：；、）》」』】〉…%,.!?:;)]}";
    return closing.find(c) != std::u32string_view::npos;
}
bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view opening = U"（《「『【〈([{";
    return opening.find(c) != std::u32string_view::npos;
}

struct Item {
    char32_t cp = 0;
    FontGlyph g;
    float advance = 0.0f;  // units
    float kern = 0.0f;     // units, against the previous item of the paragraph
};

// Half-open range of indices into the items vector; begin == end is an empty line.
struct LineRange {
    std::size_t begin = 0, end = 0;
};

// The first item's kerning is left out, because its previous neighbour is not on this line.
// breakParagraph() and the pen in layoutText() follow the same rule, so the widths agree.
float widthOf(const std::vector<Item>& items, LineRange r) {
    float w = 0.0f;
    for (std::size_t i = r.begin; i < r.end; ++i) w += items[i].advance + (i > r.begin ? items[i].kern : 0.0f);
    return w;
}

// A space allows a break whatever follows it. Otherwise the punctuation rules come first, and then
// one CJK neighbour is enough, so a line may also break between a Latin word and a Chinese
// character.
bool canBreakAfter(const std::vector<Item>& items, std::size_t i, std::size_t paragraphEnd) {
    if (i + 1 >= paragraphEnd) return false;
    const char32_t cur = items[i].cp, next = items[i + 1].cp;
    if (isSpace(cur)) return true;
    if (noBreakBefore(next) || noBreakAfter(cur)) return false;
    return isCjk(cur) || isCjk(next);
}

// Greedy wrapping: items are added until one does not fit, and the line is then cut at the last
// allowed break. With advances of 10 and maxWidth 35, "ab cd" reaches 30 after the space and 40 at
// "c", so the first line is "ab" and the second starts at "c".
void breakParagraph(const std::vector<Item>& items, std::size_t begin, std::size_t end, float maxWidth, bool wrap,
                    std::vector<LineRange>& lines) {
    std::size_t lineStart = begin, lastBreak = 0;
    bool haveBreak = false;
    float width = 0.0f;
    std::size_t i = begin;
    while (i < end) {
        const float w = items[i].advance + (i > lineStart ? items[i].kern : 0.0f);
        // Requiring i > lineStart puts at least one item on each line, so a box narrower than a
        // character still makes progress. Spaces may hang over the edge, since they are trimmed at
        // a wrap anyway.
        if (wrap && i > lineStart && width + w > maxWidth && !isSpace(items[i].cp)) {
            std::size_t lineEnd = haveBreak ? lastBreak : i;
            // A lone closing mark that cannot start the next line would otherwise make no
            // progress; take the character break instead.
            if (lineEnd <= lineStart) lineEnd = i;
            std::size_t trimmed = lineEnd;
            while (trimmed > lineStart && isSpace(items[trimmed - 1].cp)) --trimmed;
            lines.push_back({lineStart, trimmed});
            std::size_t next = lineEnd;
            while (next < end && isSpace(items[next].cp)) ++next;
            // Steps back to the first item after the break; whatever had been measured beyond it
            // is measured again for the new line.
            lineStart = i = next;
            width = 0.0f;
            haveBreak = false;
            continue;
        }
        width += w;
        if (canBreakAfter(items, i, end)) {
            lastBreak = i + 1;
            haveBreak = true;
        }
        ++i;
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    lines.push_back({lineStart, end});
}

}  // namespace

TextLayout layoutText(FontSet& fonts, std::u32string_view text, const TextLayoutSettings& s) {
    TextLayout out;
    if (!fonts.available() || s.fontSize <= 0.0f) return out;
    // Glyphs are rasterised at a whole pixel size and scaled back by unit. Font size 14 at 1.5
    // pixels per unit gives 21 pixels and a unit of 14 / 21. Size 200 at 2 pixels per unit is
    // capped at 256, and a unit of 200 / 256 enlarges the glyphs to the wanted size.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(s.fontSize * s.pixelsPerUnit)), 1, FontSet::kMaxPixelSize);
    const float unit = s.fontSize / static_cast<float>(pixelSize);  // canvas units per raster pixel
    out.pixelSize = pixelSize;

    // Measure every character once; paragraphs are the runs between newlines.
    std::vector<Item> items;
    std::vector<LineRange> paragraphs;
    items.reserve(text.size());
    std::size_t paragraphStart = 0;
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            // Ranges count items, not characters of the text, because '\r' and '\n' produce no
            // item: "a\r\nb" gives {0, 1} and {1, 2}.
            paragraphs.push_back({paragraphStart, items.size()});
            paragraphStart = items.size();
            continue;
        }
        if (c == U'\t') c = U' ';
        Item item;
        item.cp = c;
        item.g = fonts.glyph(c, pixelSize);
        if (item.g.glyph) item.advance = item.g.glyph->advance * unit;
        // Glyph indices mean something only within their own font, so a pair from two fonts gets
        // no kerning, nor does the first item of a paragraph.
        if (items.size() > paragraphStart) {
            const Item& prev = items.back();
            if (prev.g.font && prev.g.font == item.g.font && prev.g.glyph && item.g.glyph)
                item.kern = item.g.font->kerning(prev.g.glyph->index, item.g.glyph->index, pixelSize) * unit;
        }
        items.push_back(item);
    }
    paragraphs.push_back({paragraphStart, items.size()});

    const float maxWidth = s.rectMax.x - s.rectMin.x;
    const bool wrap = s.overflow == HorizontalOverflow::Wrap && maxWidth > 0.0f;
    std::vector<LineRange> ranges;
    for (const LineRange& p : paragraphs) breakParagraph(items, p.begin, p.end, maxWidth, wrap, ranges);

    const FontMetrics m = fonts.metrics(pixelSize);
    const float ascender = m.ascender * unit, descender = m.descender * unit;
    const float lineHeight = m.lineHeight * unit * s.lineSpacing;
    const float blockHeight = ascender - descender + lineHeight * static_cast<float>(ranges.size() - 1);

    // The enum value is read as a cell of a 3 by 3 grid: 5 gives column 2 and row 1, which is
    // right and middle.
    const int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float top = s.rectMax.y;
    if (row == 1) top = 0.5f * (s.rectMin.y + s.rectMax.y) + 0.5f * blockHeight;
    if (row == 2) top = s.rectMin.y + blockHeight;

    // The horizontal bounds start inside out, so the first line's edges can pull them into place.
    out.blockMin = {s.rectMax.x, top - blockHeight};
    out.blockMax = {s.rectMin.x, top};
    for (std::size_t li = 0; li < ranges.size(); ++li) {
        const LineRange& r = ranges[li];
        TextLine line;
        line.width = widthOf(items, r);
        line.baseline = top - ascender - lineHeight * static_cast<float>(li);
        line.left = s.rectMin.x;
        if (column == 1) line.left = 0.5f * (s.rectMin.x + s.rectMax.x) - 0.5f * line.width;
        if (column == 2) line.left = s.rectMax.x - line.width;
        line.firstGlyph = out.glyphs.size();
        out.blockMin.x = std::min(out.blockMin.x, line.left);
        out.blockMax.x = std::max(out.blockMax.x, line.left + line.width);

        float pen = line.left;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const Item& it = items[i];
            if (i > r.begin) pen += it.kern;
            if (it.g.missing) ++out.missingGlyphs;
            const Glyph* g = it.g.glyph;
            // Spaces and other glyphs without pixels add no quad but still move the pen, so glyph
            // counts can be lower than character counts.
            if (g && g->page && g->size.x > 0 && g->size.y > 0) {
                LaidOutGlyph q;
                // bearing.y reaches from the baseline up to the glyph's top: with bearing 10 and
                // height 13 the bottom lies 3 raster pixels below the baseline.
                q.min = {pen + static_cast<float>(g->bearing.x) * unit,
                         line.baseline + static_cast<float>(g->bearing.y - g->size.y) * unit};
                q.max = q.min + glm::vec2(g->size) * unit;
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                q.page = g->page;
                q.codepoint = it.cp;
                q.missing = it.g.missing;
                out.glyphs.push_back(q);
            }
            pen += it.advance;
        }
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace engine
