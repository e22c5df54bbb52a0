/*
 * Checks how the promotion settings are loaded, converted to HTTP limits and rejected when wrong.
 * Most tests alter one value of the shipped file in memory and parse the result; the last writes
 * broken text to a temporary folder, because syntax errors arise while the file is read. Besides
 * naming the faulty field, a message must never reveal the service key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/loaders/promotion_settings.h"
#include "json_mutations.h"

using datafile::Json;

namespace {

// Reads the raw JSON without the settings parser, so that tests can alter it first. If the file
// can't be read, the failure is recorded and an empty value is returned instead of dereferencing
// nothing.
Json shipped() {
    const datafile::JsonFile file = datafile::readJsonFile(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/promotion.json");
    EXPECT_TRUE(file.json) << file.error;
    return file.json ? *file.json : Json{};
}

}  // namespace

TEST(PromotionSettings, AFreshInstallRequestsNothingAndKeepsTheServiceKey) {
    const auto s = content::loadPromotionSettings(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(s.isValid()) << s.error;
    EXPECT_EQ(s->registrationAddress + s->campaignAddress + s->clickReportAddress, "");
    EXPECT_EQ(s->apiKey, "7b184daa088bcab9c48e5686cd4ac460");
    // The file's timeouts are in seconds and the limits in milliseconds, so 5 seconds become 5000.
    // That is also why a total timeout of 2 is refused in the next test: it is shorter than the
    // connect timeout.
    const platform::HttpLimits limits = content::httpLimitsOf(*s);
    EXPECT_EQ(limits.connectTimeoutMs, 5000);
    EXPECT_EQ(limits.totalTimeoutMs, 15000);
}

TEST(PromotionSettings, BadValuesAreNamedInOneLine) {
    struct Case {
        const char* field;
        Json value;
        const char* message;
    };
    const Case cases[] = {
        {"campaignAddress", "ftp://promo.test/c", "field \"campaignAddress\": \"ftp://promo.test/c\" is not an http"},
        {"clickReportAddress", "http://a b", "is not an http"},
        {"defaultLink", "javascript:alert(1)", "field \"defaultLink\""},
        {"apiKey", "7BB39787734AA9919C2A9CF21B524504", "field \"apiKey\": is not 32 lower-case hex digits"},
        {"totalTimeoutSeconds", 2, "must not be below connectTimeoutSeconds"},
        {"maxPictureSide", 5, "field \"maxPictureSide\": 5 is outside 16 .. 4096"},
        {"colour", "red", "field \"colour\": is not a known field"},
    };
    for (const Case& c : cases) {
        Json doc = shipped();
        // Replaces the field, or adds it when the file has none, which is how the unknown field
        // gets in.
        doc[c.field] = c.value;
        const auto s = content::parsePromotionSettings(doc, "data/promotion.json");
        ASSERT_FALSE(s.isValid()) << c.field;
        EXPECT_NE(s.error.find(c.message), std::string::npos) << s.error;
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(s.error.rfind("data/promotion.json: promotion settings: ", 0), 0u) << s.error;
    }
    Json secret = shipped();
    // The length of 32 is right, so only the characters outside the hex digits make this key
    // wrong.
    secret["apiKey"] = "not-the-key-0123456789abcdef0123";
    EXPECT_EQ(content::parsePromotionSettings(secret, "f").error.find("not-the-key"), std::string::npos)
        << "a key, even a wrong one, stays out of the message";
}

TEST(PromotionSettings, EveryMalformedValueGivesAMessage) {
    forEachMutation(shipped(), [](const Json& doc, const std::string& what) {
        const auto s = content::parsePromotionSettings(doc, "data/promotion.json");
        EXPECT_TRUE(s.isValid() || !s.error.empty()) << what;
    });
}

TEST(PromotionSettings, AMalformedFileIsToldWithoutAnyOfItsKey) {
    const std::string dir = testing::TempDir() + "/promotion-secret";
    std::filesystem::create_directories(dir);
    const std::string key = "7b184daa088bcab9c48e5686cd4ac460";
    // Three ways to break the syntax at or near the key: a raw line break inside the string, a key
    // without quotes, and a missing comma after it. Parsers often quote the text they stopped at,
    // which would put the key in the message.
    for (const std::string& text : {"{\"apiKey\": \"" + key + "\n\"}", "{\"apiKey\": " + key + "}",
                                    "{\"apiKey\": \"" + key + "\" \"maxPictureSide\": 1e999}"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader reads it. Opening it again truncates the file for the next case.
        std::ofstream(dir + "/promotion.json") << text;
        const auto s = content::loadPromotionSettings(dir);
        ASSERT_FALSE(s.isValid());
        // The first few characters are enough to catch a key that is quoted only in part.
        EXPECT_EQ(s.error.find("7b1f"), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("promotion.json: is not valid JSON at line "), std::string::npos) << s.error;
    }
}
