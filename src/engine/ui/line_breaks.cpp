/*
 * Splits text into lines in two passes: libunibreak marks the characters after which a line may or
 * must end, then a greedy walk adds up advances and kerning and cuts at the last mark passed.
 * Spans come out trimmed, with their width measured again. Empty text still yields one empty line.
 */
#include "engine/ui/line_breaks.h"

#include <mutex>

#include <linebreak.h>

namespace engine {
namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }
bool isNewline(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029'; }

}  // namespace

std::vector<BreakAfter> lineBreakOpportunities(std::u32string_view text) {
    static std::once_flag initialised;
    // libunibreak's setup has to run before the first query; the flag keeps concurrent first
    // callers from racing on it.
    std::call_once(initialised, [] { init_linebreak(); });
    std::vector<BreakAfter> out(text.size(), BreakAfter::None);
    if (text.empty()) return out;
    std::vector<utf32_t> chars(text.begin(), text.end());
    std::vector<char> breaks(text.size());
    // No language: the default rules, which break Chinese between ideographs.
    set_linebreaks_utf32(chars.data(), chars.size(), nullptr, breaks.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (breaks[i] == LINEBREAK_MUSTBREAK) out[i] = BreakAfter::Must;
        else if (breaks[i] == LINEBREAK_ALLOWBREAK) out[i] = BreakAfter::Allow;
    }
    out.back() = BreakAfter::Must;
    return out;
}

std::vector<LineSpan> breakLines(std::u32string_view text, std::span<const float> advances,
                                 std::span<const float> kern, float maxWidth, bool breakWords) {
    std::vector<LineSpan> lines;
    const std::vector<BreakAfter> breaks = lineBreakOpportunities(text);
    const bool wrap = maxWidth > 0.0f;
    // The first character of a line drops its kern, whose partner sits on the line before.
    const auto step = [&](std::size_t i, std::size_t lineStart) {
        return advances[i] + (i > lineStart && !kern.empty() ? kern[i] : 0.0f);
    };
    // Ends a line at `end` (exclusive): trailing spaces and newlines do not count.
    const auto emit = [&](std::size_t begin, std::size_t end) {
        std::size_t e = end;
        while (e > begin && (isSpace(text[e - 1]) || isNewline(text[e - 1]))) --e;
        float w = 0.0f;
        for (std::size_t i = begin; i < e; ++i) w += step(i, begin);
        lines.push_back({begin, e, w});
    };
    std::size_t lineStart = 0;
    std::size_t lastBreak = 0;  // a line may end before this index (0: no opportunity yet)
    float width = 0.0f;         // of [lineStart, i), trailing spaces included
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        const float w = step(i, lineStart);
        // Spaces may hang past the edge, and i > lineStart leaves at least one character on a
        // line, so the loop advances however narrow maxWidth is.
        const bool overflows = wrap && !isSpace(c) && !isNewline(c) && width + w > maxWidth && i > lineStart;
        // With advances of 10, no kerning and maxWidth 35, "ab cd" overflows at c (30 + 10): the
        // line becomes [0, 2) with width 20, and the walk restarts at index 3.
        if (overflows && lastBreak > lineStart) {
            emit(lineStart, lastBreak);
            lineStart = i = lastBreak;
            width = 0.0f;
            continue;
        }
        if (overflows && breakWords) {
            emit(lineStart, i);
            lineStart = lastBreak = i;
            width = 0.0f;
            continue;
        }
        width += w;
        // A Must on the last character is left to the final emit, so a closing newline adds no
        // empty line.
        if (breaks[i] == BreakAfter::Must && i + 1 < text.size()) {
            emit(lineStart, i + 1);
            lineStart = lastBreak = i + 1;
            width = 0.0f;
        } else if (breaks[i] == BreakAfter::Allow) {
            lastBreak = i + 1;
        }
        ++i;
    }
    emit(lineStart, text.size());
    return lines;
}

}  // namespace engine
