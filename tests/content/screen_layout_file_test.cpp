/*
 * Checks how a screen layout file is read against a list of widget specs. One good layout, held as
 * text, is parsed to verify the values, defaults and named points and colours. The fault cases
 * then swap one piece of that text and expect a one-line message. The last test covers a lookup of
 * a widget that the layout does not have.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/loaders/screen_layout_file.h"
#include "datafile/json_fields.h"

namespace {

using content::WidgetKind;
using content::WidgetSpec;

// The kind decides which fields a widget may or must have: a text needs a font size, while a box
// must not have one. The false on the icon marks a button that may go without a font size. The
// star lets one entry describe a row of widgets, which then needs a step.
constexpr WidgetSpec kSpecs[] = {
    {"Panel", WidgetKind::Fill},
    {"Panel/Title", WidgetKind::Text},
    {"Panel/OkBTN", WidgetKind::Button},
    {"Panel/Icon", WidgetKind::Button, false},
    {"Rows", WidgetKind::Box},
    {"Rows/Row*", WidgetKind::Text},
};

// The fault cases search this text literally, spaces and line breaks included. After a change to
// its formatting, their search strings have to be changed to match.
const char* kGood = R"({
  "screen": "test",
  "colours": {"panel": [0.1, 0.2, 0.3, 0.5], "gold": [1, 0.8, 0.2]},
  "widgets": {
    "Panel": {"stretch": [10, 20, 30, 40], "colour": "panel"},
    "Panel/Title": {"anchor": "top", "position": [0, -50], "size": [600, 60], "fontSize": 40, "colour": "gold",
                    "align": "left"},
    "Panel/OkBTN": {"anchor": [0.25, 0], "pivot": "bottom-left", "size": [240, 70], "colour": [0, 0, 1, 1],
                    "fontSize": 30, "textColour": "panel"},
    "Panel/Icon": {"size": [64, 64], "colour": "gold"},
    "Rows": {"anchor": "top-right", "position": [-10, -10], "size": [300, 200]},
    "Rows/Row*": {"position": [0, 60], "size": [300, 40], "step": [100, -50], "columns": 2, "fontSize": 24}
  }
})";

// Syntax errors and layout errors come back through the same result, so a test needs to look at
// one error only.
content::LoadResult<content::ScreenLayout> parse(const std::string& text) {
    const datafile::JsonFile file = datafile::parseJson(text, "layouts/test.json");
    if (!file.json) return content::LoadResult<content::ScreenLayout>::fail(file.error);
    return content::parseScreenLayout(*file.json, "layouts/test.json", "test", kSpecs);
}

TEST(ScreenLayoutFile, ReadsEveryFieldWithNamedPointsAndColours) {
    const auto layout = parse(kGood);
    ASSERT_TRUE(layout.isValid()) << layout.error;
    const content::WidgetLayout& panel = layout->at("Panel");
    EXPECT_TRUE(panel.stretch);
    // The four insets keep the order they have in the file.
    EXPECT_EQ(panel.insets, glm::vec4(10, 20, 30, 40));
    EXPECT_EQ(panel.colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    const content::WidgetLayout& title = layout->at("Panel/Title");
    // Fractions run from the lower left corner: "top" is halfway across at full height, and
    // "bottom-left" further down is 0, 0.
    EXPECT_EQ(title.anchor, glm::vec2(0.5f, 1.0f));
    // The title names no pivot, so it gets the centre.
    EXPECT_EQ(title.pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(title.position, glm::vec2(0, -50));
    EXPECT_EQ(title.fontSize, 40);
    EXPECT_EQ(title.colour, glm::vec4(1.0f, 0.8f, 0.2f, 1.0f));  // alpha 1 when left out
    EXPECT_EQ(title.align, engine::TextAlignment::MiddleLeft);
    const content::WidgetLayout& ok = layout->at("Panel/OkBTN");
    EXPECT_EQ(ok.anchor, glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(ok.pivot, glm::vec2(0.0f, 0.0f));
    // The same palette entry as the panel's background, here used as a caption colour with its
    // alpha of 0.5 intact.
    EXPECT_EQ(ok.textColour, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    // A grid of two columns: the third widget starts the second line.
    const content::WidgetLayout& row = layout->at("Rows/Row*");
    EXPECT_EQ(row.positionOf(0), glm::vec2(0, 60));
    EXPECT_EQ(row.positionOf(1), glm::vec2(100, 60));
    EXPECT_EQ(row.positionOf(2), glm::vec2(0, 10));
    // Each path asked for above was in the file, so nothing was noted as missing.
    EXPECT_TRUE(layout->missing().empty());
}

TEST(ScreenLayoutFile, FaultsAreOneLineNamingFileWidgetAndField) {
    struct Case {
        const char* what;
        // An empty replacement deletes the text, which is how the cases for missing fields and
        // widgets are made.
        std::string from, to;  // replaced in kGood
        const char* message;
    } cases[] = {
        {"an unknown widget", R"("Rows": {)", R"("Rowz": {)",
         "layouts/test.json: widget \"Rowz\": is not a widget of the test screen"},
        {"a widget missing", R"("Panel/Icon": {"size": [64, 64], "colour": "gold"},)", "",
         "layouts/test.json: widgets: \"Panel/Icon\" is missing: the test screen needs it"},
        {"another screen's file", R"("screen": "test")", R"("screen": "race")",
         "layouts/test.json: layout: field \"screen\": \"race\" is not \"test\""},
        {"an unknown field", R"("fontSize": 40,)", R"("fontSize": 40, "font": "serif",)",
         "widget \"Panel/Title\": field \"font\": is not a known field"},
        {"a font on a box", R"("size": [300, 200]})", R"("size": [300, 200], "fontSize": 3})",
         "widget \"Rows\": field \"fontSize\": is not a known field"},
        {"no font size", R"("fontSize": 40,)", "", "widget \"Panel/Title\": field \"fontSize\": is missing"},
        {"a tiny font", R"("fontSize": 40,)", R"("fontSize": 2,)",
         "widget \"Panel/Title\": field \"fontSize\": 2 is outside 6 .. 300"},
        {"no size", R"("size": [600, 60], )", "", "widget \"Panel/Title\": field \"size\": is missing"},
        {"a negative size", R"("size": [600, 60])", R"("size": [-600, 60])",
         "widget \"Panel/Title\": field \"size\": [-600,60] has a negative side"},
        {"a huge position", R"("position": [0, -50])", R"("position": [0, 1e30])",
         "widget \"Panel/Title\": field \"position\": [0,1e+30] is not a position [x, y]"},
        {"an unknown anchor", R"("anchor": "top")", R"("anchor": "middle")",
         "field \"anchor\": \"middle\" is not one of centre, top"},
        {"an anchor outside", R"("anchor": [0.25, 0])", R"("anchor": [1.5, 0])",
         "field \"anchor\": [1.5,0] is not a point name or [x, y] fractions of 0 .. 1"},
        {"an unknown colour", R"("colour": "gold",
                    "align")", R"("colour": "golden",
                    "align")", "widget \"Panel/Title\": field \"colour\": \"golden\" is not a colour of \"colours\""},
        {"a colour above 1", R"([0, 0, 1, 1])", R"([0, 0, 255, 1])",
         "widget \"Panel/OkBTN\": field \"colour\": [0,0,255,1] is not a colour [r, g, b] or [r, g, b, a] of 0 .. 1"},
        {"a button without colour", R"("colour": [0, 0, 1, 1],)", "",
         "widget \"Panel/OkBTN\": field \"colour\": is missing"},
        {"a bad palette colour", R"("gold": [1, 0.8, 0.2])", R"("gold": "yellow")",
         "layout: field \"colours.gold\": \"yellow\" is not a colour"},
        {"stretch with a size", R"("stretch": [10, 20, 30, 40],)", R"("stretch": true, "size": [1, 1],)",
         "widget \"Panel\": field \"size\": [1,1] is not used by a stretched widget"},
        {"a row without step", R"("step": [100, -50], )", "",
         "widget \"Rows/Row*\": field \"step\": is missing: a row needs the step between its widgets"},
        {"a step on a single widget", R"("size": [300, 200]})", R"("size": [300, 200], "step": [1, 1]})",
         "widget \"Rows\": field \"step\": is not a known field"},
        {"an unknown alignment", R"("align": "left")", R"("align": "middle")",
         "field \"align\": \"middle\" is not one of top-left"},
        {"a widget that is no object", R"("Rows": {"anchor": "top-right", "position": [-10, -10], "size": [300, 200]})",
         R"("Rows": [1])", "widget \"Rows\": [1] is not an object"},
        {"no widgets", R"("widgets": {)", R"("widgetz": {)", "layout: field \"widgets\": is missing"},
        // Found by a long fuzz run: the colours of a row read after one of its fields failed.
        {"a row's colours after a bad field", R"("Rows/Row*": {"position": [0, 60])",
         R"("Rows/Row*": {"colours": ["gold"], "position": "x")",
         "widget \"Rows/Row*\": field \"position\": \"x\" is not a position [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the good text, so it holds exactly one fault. For the tiny
        // font, 40 becomes 2, which is below the minimum of 6.
        std::string text = kGood;
        // Only the first match is replaced, so a search string must be long enough to hit the
        // intended widget. The closing brace after the size of "Rows" serves that purpose.
        const auto at = text.find(c.from);
        // Without this check, a search string that no longer matches would make the replace below
        // throw instead of naming the case.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        const auto layout = parse(text);
        ASSERT_FALSE(layout.isValid());
        // Most cases give only the end of the message, so a part is enough. The whole error must
        // still fit on one line.
        EXPECT_NE(layout.error.find(c.message), std::string::npos) << layout.error;
        EXPECT_EQ(layout.error.find('\n'), std::string::npos) << layout.error;
    }
}

// An unknown path is no error at lookup: the caller gets a default layout of 100 by 100 units and
// the path is recorded, so that a test can find it afterwards.
TEST(ScreenLayoutFile, AWidgetTheBuilderAsksForButTheFileLacksIsNoted) {
    const auto layout = parse(kGood);
    ASSERT_TRUE(layout.isValid()) << layout.error;
    EXPECT_EQ(layout->at("Nowhere").size, glm::vec2(100.0f));
    EXPECT_EQ(layout->missing().count("Nowhere"), 1u);
}

}  // namespace
