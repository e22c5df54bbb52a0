#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Where lines of a text may end, by the Unicode line-breaking rules (UAX #14, libunibreak):
// between words in English, between any two Chinese characters, never before closing
// punctuation such as "，" "！" "）" or after opening punctuation such as "（" "《".
namespace engine {

enum class BreakAfter : unsigned char {
    Must,   // a newline: the line ends here
    Allow,  // the line may end after this character
    None,
};

// One entry per character of text: whether a line may end after it. The last character
// always reads Must (the text ends there).
std::vector<BreakAfter> lineBreakOpportunities(std::u32string_view text);

struct LineSpan {
    std::size_t begin = 0, end = 0;  // characters [begin, end), trailing spaces and the newline left out
    float width = 0.0f;
};

// Breaks text into lines no wider than maxWidth (advances[i] is character i's width, kern[i]
// its adjustment against the character before, or empty). A line breaks at the last
// opportunity that fits; a word wider than the whole line is broken between characters only
// when breakWords is set, else it stays whole and its line is wider than maxWidth. A maxWidth
// of 0 or less breaks only at newlines.
std::vector<LineSpan> breakLines(std::u32string_view text, std::span<const float> advances,
                                 std::span<const float> kern, float maxWidth, bool breakWords);

}  // namespace engine
