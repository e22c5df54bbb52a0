/*
 * Checks the menu settings loader from three sides: the shipped file loads, chosen bad values give
 * an exact message, and arbitrary mutations never fail without one. The last two start from a
 * small valid document and pass it to the parser in memory, so no files are written.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/loaders/menu_settings.h"
#include "json_mutations.h"

namespace {

using datafile::Json;

Json validMenu() {
    return Json::parse(R"({
        "moreGamesURL": "https://games.example.com",
        "privacyPolicyURL": "http://games.example.com/privacy",
        "lerpSpeed": 10,
        "viewpoints": [{"position": [0, 2, -7], "lookAt": [0, 2, 8]}]
    })");
}

TEST(MenuSettings, ShippedFileLoads) {
    const auto loaded = content::loadMenuSettings(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.isValid()) << loaded.error;
    EXPECT_FALSE(loaded->viewpoints.empty());
}

// The pointer is a JSON pointer into the valid document, and the message is the complete expected
// error, not a part of it.
struct BadCase {
    const char* pointer;
    Json value;
    const char* message;
};

TEST(MenuSettings, FaultsAreNamed) {
    const BadCase cases[] = {
        {"/moreGamesURL", "file:///etc/passwd",
         "data/menu.json: menu settings: field \"moreGamesURL\": \"file:///etc/passwd\" is not an http:// or https:// "
         "address"},
        {"/privacyPolicyURL", "javascript:alert(1)",
         "data/menu.json: menu settings: field \"privacyPolicyURL\": \"javascript:alert(1)\" is not an http:// or "
         "https:// address"},
        {"/viewpoints", Json::array(),
         "data/menu.json: menu settings: field \"viewpoints\": is empty; the menu camera needs one"},
        {"/lerpSpeed", 0, "data/menu.json: menu settings: field \"lerpSpeed\": 0 is outside 0.1 .. 100"},
    };
    for (const BadCase& c : cases) {
        // A fresh document for each case keeps one fault from hiding the next. For the last case
        // lerpSpeed goes from 10 to 0, just under the lower limit of 0.1.
        Json doc = validMenu();
        doc[Json::json_pointer(c.pointer)] = c.value;
        const auto loaded = content::parseMenuSettings(doc, "data/menu.json");
        EXPECT_FALSE(loaded.isValid()) << c.pointer;
        EXPECT_EQ(loaded.error, c.message);
    }
}

// Some mutations may leave the document valid, so success is accepted too. What is ruled out is a
// failure with an empty message, or an exception that escapes the parser.
TEST(MenuSettings, EveryWrongKindOfValueIsAMessageNotACrash) {
    forEachMutation(validMenu(), [](const Json& doc, const std::string& what) {
        const auto loaded = content::parseMenuSettings(doc, "data/menu.json");
        EXPECT_TRUE(loaded.isValid() || !loaded.error.empty()) << what;
    });
}

}  // namespace
