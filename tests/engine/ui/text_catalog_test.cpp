/*
 * Tests texts with named placeholders and the catalogue that holds them per language. The first
 * test fills and scans bare patterns; the others look texts up by id, switch language and check
 * that a Text component in a world follows the switch. The component finds the catalogue through
 * the world's services, where it is registered by pointer.
 */
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"

namespace {

// The order matters to the tests: Chinese is added first, so it is the current language until
// setLanguage is called.
engine::TextCatalog twoLanguages() {
    engine::TextCatalog c;
    c.addLanguage({"zh", "中文", {{"garage.buy", "你想花{price}$买该摩托吗？"}, {"race.rank", "排名: {rank}"}}});
    c.addLanguage({"en", "English", {{"garage.buy", "Buy this bike for {price}$?"}, {"race.rank", "Place: {rank}"}}});
    return c;
}

TEST(Placeholders, FillAndScan) {
    struct Case {
        const char* pattern;
        engine::TextArgs args;
        const char* filled;
        std::vector<std::string> names;
        bool malformed;
    } cases[] = {
        {"排名: {rank}", {{"rank", "3"}}, "排名: 3", {"rank"}, false},
        // A translation may reorder and repeat placeholders.
        {"{b} before {a}, {a} again", {{"a", "1"}, {"b", "2"}}, "2 before 1, 1 again", {"b", "a", "a"}, false},
        {"no value: {missing}", {}, "no value: {missing}", {"missing"}, false},
        {"braces {{x}} stay", {}, "braces {x} stay", {}, false},
        {"open {rank", {}, "open {rank", {}, true},
        {"lone } brace", {}, "lone } brace", {}, true},
        {"bad {1x}", {}, "bad {1x}", {}, true},
        {"empty {}", {}, "empty {}", {}, true},
        {"", {}, "", {}, false},
    };
    // Filling and scanning are checked on the same pattern. A placeholder without a value stays in
    // the text and is no error, since the scan looks at syntax alone; broken braces also stay as
    // written but set the error. Doubled braces come out single and yield no name.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pattern);
        EXPECT_EQ(engine::fillPlaceholders(k.pattern, k.args), k.filled);
        const engine::PlaceholderScan scan = engine::scanPlaceholders(k.pattern);
        EXPECT_EQ(scan.names, k.names);
        EXPECT_EQ(!scan.error.empty(), k.malformed) << scan.error;
    }
}

TEST(TextCatalog, FirstLanguageIsCurrentAndUnknownIdsAreRemembered) {
    engine::TextCatalog c = twoLanguages();
    EXPECT_EQ(c.language(), "zh");
    EXPECT_EQ(c.text("race.rank", {{"rank", "2"}}), "排名: 2");
    EXPECT_FALSE(c.setLanguage("fr"));
    EXPECT_EQ(c.language(), "zh");
    // The version is read after the refused switch to "fr", so the growth below comes from the
    // accepted switch alone.
    const auto before = c.version();
    EXPECT_TRUE(c.setLanguage("en"));
    EXPECT_GT(c.version(), before);
    EXPECT_EQ(c.text("garage.buy", {{"price", "3000"}}), "Buy this bike for 3000$?");
    EXPECT_EQ(c.text("menu.nothing"), "menu.nothing");
    EXPECT_EQ(c.unknownIds().count("menu.nothing"), 1u);
}

TEST(TextCatalog, TextsShownByIdFollowTheLanguageAtOnce) {
    // The catalogue is declared before the world so that it is destroyed after it; the services
    // hold only its address.
    engine::TextCatalog c = twoLanguages();
    engine::World world;
    world.services().set<engine::TextCatalog>(&c);
    auto* rank = world.createNode("Rank")->addComponent<engine::Text>();
    rank->setTextId("race.rank", {{"rank", "1"}});
    auto* name = world.createNode("Name")->addComponent<engine::Text>();
    name->setText("Rider 7");
    EXPECT_EQ(rank->text(), "排名: 1");
    c.setLanguage("en");
    // No frame runs between the switch and this check, so text() must already give the new
    // language.
    EXPECT_EQ(rank->text(), "Place: 1");
    EXPECT_EQ(rank->textId(), "race.rank");
    EXPECT_EQ(name->text(), "Rider 7");  // plain strings are not looked up
    // A plain string drops the id, otherwise the next language switch would overwrite it.
    rank->setText("—");
    c.setLanguage("zh");
    EXPECT_EQ(rank->text(), "—");
    EXPECT_TRUE(rank->textId().empty());
}

}  // namespace
