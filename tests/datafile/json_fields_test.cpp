/*
 * Checks the one-line messages that come out of bad JSON. The parseJson() tests feed it broken
 * text and want no json and an error that starts with the file name, without any file content when
 * the file is marked secret. The other tests start from field names or parsed documents:
 * FieldReader reports a bad value or key to the FieldErrors it was given, and message() must stay
 * short, escaped and exact about the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "datafile/json_fields.h"

namespace {

using datafile::Json;

// Text no parse may throw on: each is one line naming the file, place and field.
TEST(ParseJson, EveryFaultOfTheLibraryIsOneLineNamingFileAndField) {
    const struct {
        std::string text;
        // Compared whole, library wording included, so a JSON library that rewords its faults
        // breaks these cases. Columns count from 1, and an overflowing number is placed at its
        // last character: in the first case 1e999 fills columns 17 to 21, and 21 is reported.
        std::string message;
    } cases[] = {
        {R"({"a": {"b": [1, 1e999]}})",
         "f.json: is not valid JSON at line 1, column 21 (field \"a.b[1]\"): number overflow parsing '1e999'"},
        {R"({"a": -1e999})", "f.json: is not valid JSON at line 1, column 12 (field \"a\"): number overflow parsing '-1e999'"},
        {"{\"a\":\n [1,,2]}", "f.json: is not valid JSON at line 2, column 5 (field \"a[1]\"): syntax error while parsing "
                              "value - unexpected ','; expected '[', '{', or a literal"},
        {"{\"a\": \"\xff\"}", "f.json: is not valid JSON at line 1, column 8 (field \"a\"): syntax error while parsing "
                              "value - invalid string: ill-formed UTF-8 byte; last read: '\"\\xFF'"},
        {"", "f.json: is not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of "
             "input; expected '[', '{', or a literal"},
        // The path is cut like any quoted text: 64 levels of "[0]" are 192 bytes.
        {std::string(200000, '['), "f.json: is nested deeper than 64 levels (field \"" +
                                       [] { std::string p; for (int i = 0; i < 64; ++i) p += "[0]"; return p; }().substr(0, 160) +
                                       "... (192 bytes)\")"},
    };
    for (const auto& c : cases) {
        const datafile::JsonFile parsed = datafile::parseJson(c.text, "f.json");
        EXPECT_FALSE(parsed.json.has_value());
        EXPECT_EQ(parsed.error, c.message);
    }
}

TEST(ParseJson, AFileWithASecretIsNeverQuotedAroundItsFault) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    // Three different faults around the key: a raw line break inside the string, a missing comma
    // after it, and a value without quotes.
    for (const std::string& text : {R"({"apiKey": ")" + key + "\n\"}", R"({"apiKey": ")" + key + R"(" "x": 1})",
                                    R"({"apiKey": )" + key + "}"}) {
        datafile::ParseOptions options;
        options.secret = true;
        const datafile::JsonFile parsed = datafile::parseJson(text, "promotion.json", options);
        ASSERT_FALSE(parsed.json.has_value());
        // Four characters also catch a partly quoted key, since both of its halves begin with
        // them.
        EXPECT_EQ(parsed.error.find("0123"), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.rfind("promotion.json: is not valid JSON at line ", 0), 0u) << parsed.error;
    }
}

// A field's name is the file's own key, and a reason may quote the file's values: a key of
// brackets or with a line break, or a long quoted value, still make one short line.
TEST(FieldErrors, NamesAndReasonsFromTheFileAreCutAndEscaped) {
    datafile::FieldErrors errors("f.json", "bike \"Scout\"");
    // Name and reason both run to thousands of bytes, so the 400-byte limit holds only if each is
    // cut.
    errors.fail("tuning.d" + std::string(3000, '{') + "\nx", std::string(5000, '[') + " is not a known field");
    EXPECT_EQ(errors.message().find('\n'), std::string::npos);
    EXPECT_LE(errors.message().size(), 400u);
    EXPECT_EQ(errors.message().rfind("f.json: bike \"Scout\": field \"tuning.d{{{", 0), 0u) << errors.message();
    datafile::FieldErrors broken("f.json", "track");
    broken.fail("barriers.be\ndRadius", "is not a known field");
    EXPECT_EQ(broken.message(), "f.json: track: field \"barriers.be\\x0AdRadius\": is not a known field");
}

// Each read reports to its own FieldErrors, so message() shows the fault of that read alone.
TEST(FieldReader, AHugeOrDeepValueIsQuotedShortAndWholeNumbersNeverWrap) {
    Json doc = Json::parse(R"({"n": 18446744073709551615, "list": [1, -9223372036854775808], "big": 1e300})");
    doc["text"] = std::string(10 << 20, 'y');
    datafile::FieldErrors errors("f.json", "top");
    datafile::FieldReader r(errors, doc, "");
    // Narrowed to 32 bits, 2^64 - 1 would become -1; the read must fail and leave this 7
    // untouched.
    int n = 7;
    r.get("n", n);
    EXPECT_EQ(errors.message(), "f.json: top: field \"n\": 18446744073709551615 is not a whole number in 32-bit range");
    EXPECT_EQ(n, 7);

    datafile::FieldErrors listErrors("f.json", "top");
    datafile::FieldReader l(listErrors, doc, "");
    // The low 32 bits of -2^63 are all zero, so plain narrowing would store a believable 0 for the
    // second element.
    std::vector<int> list;
    l.get("list", list);
    EXPECT_EQ(listErrors.message(), "f.json: top: field \"list[1]\": -9223372036854775808 is not a whole number");

    datafile::FieldErrors textErrors("f.json", "top");
    datafile::FieldReader t(textErrors, doc, "");
    float f = 0;
    t.get("text", f);
    EXPECT_LT(textErrors.message().size(), 100u);
    glm::vec3 v{};
    datafile::FieldErrors bigErrors("f.json", "top");
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so the list is
    // refused although it holds three numbers.
    const Json big = Json::parse(R"({"v": [1, 1e300, 2]})");
    datafile::FieldReader b(bigErrors, big, "");
    b.get("v", v);
    EXPECT_EQ(bigErrors.message(), "f.json: top: field \"v\": [1,1e+300,2] is not a list of three numbers");

    // An unknown key is named by its start only (the fuzz test met a mutant key of 4 KB).
    Json unknown = Json::object();
    unknown[std::string(4096, '[')] = 1;
    datafile::FieldErrors keyErrors("f.json", "top");
    datafile::FieldReader k(keyErrors, unknown, "");
    k.rejectUnknown();
    EXPECT_NE(keyErrors.message().find("is not a known field"), std::string::npos);
    EXPECT_LT(keyErrors.message().size(), 100u);
}

}  // namespace
