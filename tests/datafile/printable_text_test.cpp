/*
 * Checks how text is made fit for a message: printable() escapes and shortens it, and
 * isValidUtf8() tells whether its bytes are well formed.
 */
#include <gtest/gtest.h>

#include <string>

#include "datafile/printable_text.h"

namespace {

TEST(PrintableText, KeepsUtf8EscapesTheRestAndCutsAtACharacter) {
    const struct {
        std::string text;
        // A limit in bytes, not characters: 7 falls inside the third 3-byte character, so two
        // characters, 6 bytes, are kept.
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"plain", 80, "plain"},
        {"中文 ok", 80, "中文 ok"},
        {"tab\there\n", 80, "tab\\x09here\\x0A"},
        {"bad \xC3\x28 byte", 80, "bad \\xC3( byte"},
        {"overlong \xC0\xAF", 80, "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", 80, "surrogate \\xED\\xA0\\x80"},
        {"中文中文", 7, "中文... (12 bytes)"},  // never half a character
        {std::string(10 << 20, 'x'), 8, "xxxxxxxx... (10485760 bytes)"},
        {"", 8, ""},
    };
    // The failure label is cut too, or the 10 MB case would flood the output.
    for (const auto& c : cases) EXPECT_EQ(datafile::printable(c.text, c.max), c.shown) << c.text.substr(0, 20);
}

TEST(PrintableText, TellsWellFormedUtf8) {
    EXPECT_TRUE(datafile::isValidUtf8("中文 and ascii"));
    EXPECT_FALSE(datafile::isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(datafile::isValidUtf8("\xE4\xB8"));          // cut short
}

}  // namespace
