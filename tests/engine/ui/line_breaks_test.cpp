/*
 * Checks where text is split into lines, using characters that are all one unit wide so that
 * widths can be counted by hand. The helper decodes UTF-8, breaks the text and encodes each
 * resulting span again for comparison. The last test looks at the break opportunities themselves,
 * before any width is applied.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/line_breaks.h"
#include "engine/ui/utf8.h"

namespace {

// Lines of `text` at `width` with every character one unit wide, as UTF-8.
std::vector<std::string> lines(const std::string& text, float width, bool breakWords = true) {
    const std::u32string t = engine::decodeUtf8(text);
    const std::vector<float> advances(t.size(), 1.0f);
    std::vector<std::string> out;
    for (const engine::LineSpan& l : engine::breakLines(t, advances, {}, width, breakWords)) {
        std::string s;
        for (std::size_t i = l.begin; i < l.end; ++i) engine::appendUtf8(s, t[i]);
        out.push_back(s);
        // With unit advances a span's width must equal its character count, so spaces dropped at a
        // break may not be counted. "Time   is up" at width 6 gives a first span of width 4, not
        // 7.
        EXPECT_FLOAT_EQ(l.width, static_cast<float>(l.end - l.begin)) << text;
    }
    return out;
}

TEST(LineBreaks, ByTheUnicodeRules) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        std::vector<std::string> expected;
    } cases[] = {
        {"Chinese between any two characters", "短跑比赛至少第三", 3, {"短跑比", "赛至少", "第三"}},
        // The comma may not start a line, so the character before it moves down with it.
        {"Chinese, closing punctuation stays", "你好，世界！再见", 2, {"你", "好，", "世", "界！", "再见"}},
        {"Chinese, opening punctuation stays", "去（车库）买", 3, {"去（车", "库）买"}},
        {"Chinese, no line ends on an opening mark", "去去（车库）", 3, {"去去", "（车", "库）"}},
        {"English between words", "Buy this bike now", 9, {"Buy this", "bike now"}},
        {"English, spaces at the break vanish", "Time   is up", 6, {"Time", "is up"}},
        {"mixed scripts", "排名: 3 Place", 5, {"排名: 3", "Place"}},
        {"mixed, a number stays whole", "花3000金币", 5, {"花3000", "金币"}},
        {"mixed, a number moves whole", "花了3000金币", 5, {"花了", "3000金", "币"}},
        {"a long word breaks between letters", "Congratulations", 6, {"Congra", "tulati", "ons"}},
        {"newlines always break", "one\ntwo three", 20, {"one", "two three"}},
        {"no width: only newlines", "a b c\nd", 0, {"a b c", "d"}},
        {"empty", "", 5, {""}},
    };
    // For example, "花了3000金币" at width 5 has room for "花了300", but that would cut the number, so
    // the line ends after "花了" and the next takes "3000金", exactly 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(c.text, c.width), c.expected);
    }
}

// The long word comes back as one span of width 15 against a limit of 6, so the misfit can be read
// from the span's width.
TEST(LineBreaks, ALongWordStaysWholeWhenWordsMayNotBreak) {
    // Used while choosing a smaller size: a word that does not fit means "shrink", not "split".
    EXPECT_EQ(lines("Go Congratulations", 6, false), (std::vector<std::string>{"Go", "Congratulations"}));
}

TEST(LineBreaks, Opportunities) {
    using engine::BreakAfter;
    // Entry i describes the place after character i: the space and the comma allow a break, the
    // newline forces one, and so does the last character, because the text ends there.
    const auto b = engine::lineBreakOpportunities(U"a b，c\nd");
    const std::vector<BreakAfter> expected{BreakAfter::None, BreakAfter::Allow, BreakAfter::None, BreakAfter::Allow,
                                           BreakAfter::None, BreakAfter::Must,  BreakAfter::Must};
    EXPECT_EQ(b, expected);
}

}  // namespace
