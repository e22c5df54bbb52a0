/*
 * Covers the way of a text from bytes to the screen: UTF-8 is decoded to code points, layoutText
 * turns them into placed glyphs and lines, and a Text widget turns those into textured quads. The
 * font tests share one FontSet, loaded once for the suite, and lay text out directly in rectangles
 * whose y axis points up. The last test goes through a whole UI frame instead and uses the fonts
 * owned by the UI.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui/font_set.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

using glm::vec2;

TEST(Utf8, DecodesAndReplacesEachBadSequenceOnce) {
    constexpr char32_t R = engine::kReplacementCharacter;
    // A truncated but so far valid prefix becomes one replacement, while bytes that cannot begin
    // or continue a valid sequence are replaced one by one. So E6 9A gives one, but ED A0 80 gives
    // three, because A0 may not follow ED. The literal with the stray byte is split before "b"
    // because b is a hex digit and would be read as part of the escape.
    struct Case {
        const char* bytes;
        std::u32string expected;
    } cases[] = {
        {"GO!", U"GO!"},
        {"暂停", U"暂停"},
        {"\xF0\x9F\x8F\x8D", U"\U0001F3CD"},  // four bytes
        {"a\x80"
         "b",
         {U'a', R, U'b'}},  // stray continuation byte
        {"\xE6\x9A", {R}},  // truncated at the end
        {"\xE6\x9A"
         "x",
         {R, U'x'}},                         // truncated in the middle
        {"\xC0\xAF", {R, R}},                // overlong '/'
        {"\xED\xA0\x80", {R, R, R}},         // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // past U+10FFFF
        {"\xFF", {R}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bytes);
        EXPECT_EQ(engine::decodeUtf8(k.bytes), k.expected);
    }
    // Encoding is checked with one-, three- and four-byte characters in one string.
    std::string encoded;
    for (char32_t c : std::u32string(U"恭喜 GO! \U0001F3CD")) engine::appendUtf8(encoded, c);
    EXPECT_EQ(encoded, "恭喜 GO! \U0001F3CD");
}

class FontTest : public ::testing::Test {
protected:
    // Loading happens once for the whole suite, so the set is a static pointer that is created
    // here and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        fonts = new engine::FontSet();
        ASSERT_TRUE(fonts->ensureLoaded()) << "no UI font; install fonts-wqy-microhei";
    }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    // Lays text out at size 32. The rectangle's top is max.y, so the tests that use {0, -500} to
    // {1000, 0} have lines running down from 0 into negative y.
    static engine::TextLayout lay(std::string_view utf8, engine::TextAlignment alignment, vec2 min, vec2 max,
                                  engine::HorizontalOverflow overflow = engine::HorizontalOverflow::Wrap,
                                  float lineSpacing = 1.0f) {
        engine::TextLayoutSettings s;
        s.fontSize = 32;
        s.alignment = alignment;
        s.overflow = overflow;
        s.lineSpacing = lineSpacing;
        s.rectMin = min;
        s.rectMax = max;
        return engine::layoutText(*fonts, engine::decodeUtf8(utf8), s);
    }
    static engine::FontSet* fonts;
};
engine::FontSet* FontTest::fonts = nullptr;

TEST_F(FontTest, TheUiFontIsTheChineseOne) {
    EXPECT_EQ(fonts->primary()->familyName(), engine::kPreferredUiFontFamily);
}

TEST_F(FontTest, EveryGameTextHasAGlyphForEveryCharacter) {
    const char* texts[] = {
        "暂停",
        "继续",
        "重新开始",
        "主菜单",
        "恭喜",
        "你赢了!",
        "你输了!",
        "时间到",
        "金币",
        "第一名",
        "检查点",
        "排名: 3",
        "0 秒",
        "12秒",
        "+7.5s",
        "1. 你",
        "检查站比赛：在时间用完之前通过检查站！",
        "短跑比赛：至少在第三位完成比赛，以赢得比赛！",
        "对!你穿过了所有的检查站！",
        "你没能及时完成比赛。",
        "-- : -- : --",
        "01 : 01 : 29",
        "GO!",
        "ON",
        "OFF",
        "x",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The rectangle is wide enough to keep each text on one line, which is asserted below: the
        // longest has 22 characters, about 22 × 32 = 704 of the 2000 units.
        const auto layout = lay(text, engine::TextAlignment::UpperLeft, {0, -100}, {2000, 0});
        EXPECT_EQ(layout.missingGlyphs, 0u);
        for (char32_t c : engine::decodeUtf8(text)) {
            // The glyph is requested at the pixel size the layout chose, so the check looks at the
            // same size that the layout used.
            const engine::FontGlyph g = fonts->glyph(c, layout.pixelSize);
            ASSERT_NE(g.glyph, nullptr);
            EXPECT_FALSE(g.missing);
            EXPECT_NE(g.glyph->index, 0u) << "U+" << std::hex << unsigned(c) << " is .notdef";
            EXPECT_GT(g.glyph->advance, 0.0f);
            // A space has an advance but no ink, so its bitmap may be empty.
            if (c != U' ') {
                EXPECT_GT(g.glyph->size.x * g.glyph->size.y, 0);
            }
        }
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_GT(layout.lines[0].width, 0.0f);
    }
}

TEST_F(FontTest, AlignmentPlacesTheBlockInTheRectangle) {
    // The rectangle is centred on the origin, so a centred block must have its middle at 0 on both
    // axes.
    const vec2 min{-200, -50}, max{200, 50};
    const auto centre = lay("你赢了!", engine::TextAlignment::MiddleCenter, min, max);
    EXPECT_NEAR(0.5f * (centre.blockMin.x + centre.blockMax.x), 0.0f, 1e-3f);
    EXPECT_NEAR(0.5f * (centre.blockMin.y + centre.blockMax.y), 0.0f, 1e-3f);
    // The ink sits around the middle too (within a tenth of the em).
    vec2 inkMin{1e9f}, inkMax{-1e9f};
    // The bounds start inverted, so the first glyph sets both of them.
    for (const auto& g : centre.glyphs) {
        inkMin = glm::min(inkMin, g.min);
        inkMax = glm::max(inkMax, g.max);
    }
    EXPECT_NEAR(0.5f * (inkMin.x + inkMax.x), 0.0f, 3.2f);
    EXPECT_NEAR(0.5f * (inkMin.y + inkMax.y), 0.0f, 3.2f);

    const auto upperLeft = lay("你赢了!", engine::TextAlignment::UpperLeft, min, max);
    EXPECT_FLOAT_EQ(upperLeft.lines[0].left, -200.0f);
    // With y pointing up, the rectangle's top is 50 and its bottom -50, so upper alignment is seen
    // in blockMax.y and lower alignment in blockMin.y.
    EXPECT_FLOAT_EQ(upperLeft.blockMax.y, 50.0f);
    const auto lowerRight = lay("你赢了!", engine::TextAlignment::LowerRight, min, max);
    EXPECT_NEAR(lowerRight.lines[0].left + lowerRight.lines[0].width, 200.0f, 1e-3f);
    EXPECT_NEAR(lowerRight.blockMin.y, -50.0f, 1e-3f);
}

TEST_F(FontTest, LinesBreakAtNewlinesAndWrapBetweenWordsOrChineseCharacters) {
    const auto two = lay("第一名\n金币", engine::TextAlignment::UpperLeft, {0, -500}, {1000, 0});
    ASSERT_EQ(two.lines.size(), 2u);
    // Baselines fall from line to line, so the first minus the second is positive.
    const float gap = two.lines[0].baseline - two.lines[1].baseline;
    EXPECT_GT(gap, 32.0f * 0.9f);
    const auto spaced = lay("第一名\n金币", engine::TextAlignment::UpperLeft, {0, -500}, {1000, 0},
                            engine::HorizontalOverflow::Wrap, 2.0f);
    EXPECT_NEAR(spaced.lines[0].baseline - spaced.lines[1].baseline, 2 * gap, 1e-3f);

    // Chinese wraps anywhere but never puts closing punctuation at a line's start.
    const std::u32string cjk = engine::decodeUtf8("检查站比赛：在时间用完之前通过检查站！");
    // At about 32 units a character, five fit in 170. The 19 characters therefore need at least
    // four lines, and the colon after the fifth character pulls that character down to the second
    // line with it.
    const auto wrapped =
        lay("检查站比赛：在时间用完之前通过检查站！", engine::TextAlignment::UpperLeft, {0, -500}, {170, 0});
    EXPECT_GE(wrapped.lines.size(), 4u);
    std::size_t glyphs = 0;
    for (const auto& line : wrapped.lines) {
        EXPECT_LE(line.width, 170.0f + 1e-3f);
        ASSERT_GT(line.glyphCount, 0u);
        const char32_t first = wrapped.glyphs[line.firstGlyph].codepoint;
        EXPECT_NE(first, U'：');
        EXPECT_NE(first, U'！');
        glyphs += line.glyphCount;
    }
    // The string has no spaces, so each character must still have its glyph; the English text
    // below loses spaces at its breaks and cannot be counted this way.
    EXPECT_EQ(glyphs, cjk.size());  // nothing lost at the breaks

    // English breaks at spaces, which vanish at the break.
    const auto words = lay("tap to start the race", engine::TextAlignment::UpperLeft, {0, -500}, {140, 0});
    EXPECT_GE(words.lines.size(), 2u);
    std::u32string rebuilt;
    // Lines are joined with a bar after each one, so a word split across two lines, such as
    // "sta|rt", would no longer be found below. A line's glyphs are the glyphCount entries from
    // firstGlyph in the layout's single glyph list.
    for (const auto& line : words.lines) {
        std::u32string part;
        for (std::size_t i = 0; i < line.glyphCount; ++i) part += words.glyphs[line.firstGlyph + i].codepoint;
        rebuilt += part + U"|";
    }
    EXPECT_EQ(rebuilt.find(U"ta|p"), std::u32string::npos);
    for (const char32_t* word : {U"tap", U"to", U"start", U"the", U"race"})
        EXPECT_NE(rebuilt.find(word), std::u32string::npos);

    const auto overflow = lay("tap to start the race", engine::TextAlignment::UpperLeft, {0, -500}, {140, 0},
                              engine::HorizontalOverflow::Overflow);
    ASSERT_EQ(overflow.lines.size(), 1u);
    EXPECT_GT(overflow.lines[0].width, 140.0f);
}

TEST_F(FontTest, TextTooBigForItsBoxShrinksToTheMinimumThenEndsInAnEllipsis) {
    // The box is centred on the origin, which lets the inside check compare the block with plus
    // and minus half the size.
    const auto fitted = [](std::string_view utf8, vec2 size, float minSize) {
        engine::TextLayoutSettings s;
        s.fontSize = 32;
        s.minFontSize = minSize;
        s.alignment = engine::TextAlignment::MiddleCenter;
        s.rectMin = -0.5f * size;
        s.rectMax = 0.5f * size;
        return engine::layoutText(*fonts, engine::decodeUtf8(utf8), s);
    };
    const auto inside = [](const engine::TextLayout& l, vec2 size) {
        return l.blockMin.x >= -0.5f * size.x - 1e-3f && l.blockMax.x <= 0.5f * size.x + 1e-3f &&
               l.blockMin.y >= -0.5f * size.y - 1e-3f && l.blockMax.y <= 0.5f * size.y + 1e-3f;
    };
    struct Case {
        const char* what;
        const char* text;
        vec2 box;
        bool shrinks, ellipsised;
    } cases[] = {
        {"fits as it is", "Play", {200, 50}, false, false},
        {"one word too wide shrinks", "Settings", {100, 40}, true, false},
        {"Chinese in a short box shrinks", "确定要退出游戏吗？", {220, 40}, true, false},
        {"too long even at the minimum", "Do you really want to quit the game right now?", {200, 40}, true, true},
        {"a long word at the minimum", "Congratulations", {60, 40}, true, true},
    };
    // The nine Chinese characters need about 9 × 32 = 288 units but have 220. A size near 220 / 9
    // = 24 fits them on one line and is above the minimum of 19, so that case shrinks without an
    // ellipsis. The last two cases do not fit even at 19 and are cut, yet the block must still lie
    // inside the box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto l = fitted(c.text, c.box, 19.0f);
        EXPECT_TRUE(inside(l, c.box)) << l.blockMin.x << " " << l.blockMax.x << " " << l.blockMin.y << " "
                                      << l.blockMax.y;
        EXPECT_EQ(l.fontSize < 32.0f, c.shrinks) << l.fontSize;
        EXPECT_GE(l.fontSize, 19.0f);
        EXPECT_EQ(l.ellipsised, c.ellipsised);
        if (c.ellipsised) {
            EXPECT_EQ(l.glyphs.back().codepoint, U'\u2026');
        }
    }
    // Without a minimum (0) nothing is fitted: the old behaviour for texts that may overflow.
    const auto free = fitted("Settings", {100, 40}, 0.0f);
    // The same word and box shrink in the table above, so the unchanged size here comes from the
    // minimum of 0.
    EXPECT_FLOAT_EQ(free.fontSize, 32.0f);
    EXPECT_FALSE(free.ellipsised);
}

TEST_F(FontTest, CharactersTheFontsLackAreCountedOnceWithOneLine) {
    engine::TextCatalog catalog;
    // U+E000 and U+E001 are private-use characters with no standard meaning. The first also occurs
    // in the English catalogue, which tests that characters are counted, not occurrences.
    catalog.addLanguage({"zh", "中文", {{"menu.play", "开始"}, {"menu.odd", "\uE000\uE001"}}});
    catalog.addLanguage({"en", "English", {{"menu.play", "Play \uE000"}, {"menu.odd", "x"}}});
    std::vector<std::string> lines;
    engine::log::setForcedOn(true);
    engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    // This is an expectation and not an assertion, so a wrong count still lets the log settings be
    // restored below.
    EXPECT_EQ(engine::reportMissingGlyphs(*fonts, catalog), 2u);  // U+E000 counts once
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns.
    engine::log::setSink(nullptr);
    engine::log::setForcedOn(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lack 2 characters"), std::string::npos) << lines[0];
    // U+E000 is reported with the first text that uses it, in the language added first, although
    // "menu.play" in English has it too.
    EXPECT_NE(lines[0].find("U+E000 (zh \"menu.odd\")"), std::string::npos) << lines[0];
}

TEST_F(FontTest, AFontThatCannotBeLoadedIsNamedInTheError) {
    engine::FontSet set;
    std::string error;
    EXPECT_FALSE(set.loadPrimary({"/nonexistent/font.ttf", 0, ""}, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(set.available());
    // The failed load leaves the set without a font, and layout must still accept it and return an
    // empty result.
    engine::TextLayoutSettings s;
    EXPECT_TRUE(engine::layoutText(set, U"暂停", s).glyphs.empty());  // no font: nothing drawn, no crash
}

TEST_F(UiFixture, TextWidgetDrawsGlyphQuadsFromTheAtlas) {
    auto* node = widget(canvasNode, "countDownText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* text = node->addComponent<engine::Text>();
    text->fontSize = 120;
    text->alignment = engine::TextAlignment::MiddleCenter;
    text->colour = {1, 1, 1, 0.5f};
    text->setText("3");
    frame();
    ASSERT_TRUE(ui.fonts().available());
    // One character gives one quad, so the quad count follows the text's length here and for "GO!"
    // below.
    ASSERT_EQ(ui.drawList().quads().size(), 1u);
    const auto& q = ui.drawList().quads()[0];
    EXPECT_EQ(q.colour, glm::vec4(1, 1, 1, 0.5f));
    ASSERT_NE(q.texture, nullptr);
    EXPECT_EQ(q.texture, &ui.fonts().atlas().page(0));
    // The widget is anchored at the middle of a canvas 1280 wide, hence 640. The tolerance is a
    // tenth of the font size, since the ink need not be centred within the glyph's advance.
    EXPECT_NEAR(0.5f * (q.corners[0].position.x + q.corners[2].position.x), 640.0f, 12.0f);

    text->setText("GO!");
    node->setLocalScale({2, 2, 1});
    frame();
    EXPECT_EQ(ui.drawList().quads().size(), 3u);
    // Quads come in text order, so this runs from the left edge of "G" to the right edge of "!".
    const float width = ui.drawList().quads()[2].corners[2].position.x - ui.drawList().quads()[0].corners[0].position.x;
    EXPECT_GT(width, 2 * 120 * 1.2f);  // three glyphs at twice the size

    // A headless run draws nothing and loads no font.
    ui.setDrawingEnabled(false);
    // The previous frame left three quads, so the list must be emptied even though nothing new is
    // drawn.
    frame();
    EXPECT_TRUE(ui.drawList().empty());
}
