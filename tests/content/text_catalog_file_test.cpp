/*
 * Checks the loading of one text file per language, first on the shipped data and then on small
 * catalogues written to a temporary folder. The default language, zh, is the measure: other
 * languages are compared with its ids and placeholders, so each fault case pairs one bad file with
 * a good partner.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/loaders/text_catalog_file.h"
#include "temp_dir.h"

namespace {

// Creating the folder again does no harm, so a test can call this once for each file. The stream
// is a temporary that closes at the end of its statement, so the text is on disk before the loader
// reads it.
void write(const TempDir& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir.path() / "text");
    std::ofstream(dir.file("text/" + name)) << text;
}

// A matching pair: the same ids and the same {price} placeholder, which may stand anywhere in the
// sentence. The fault cases replace one of the two.
const char* kZh = R"({"language": "zh", "texts": {"language.name": "中文", "garage.buy": "花{price}$买？"}})";
const char* kEn = R"({"language": "en", "texts": {"language.name": "English", "garage.buy": "Buy for {price}$?"}})";

TEST(TextCatalogFile, ShippedLanguagesLoadWithTheSameIds) {
    const auto loaded = content::loadTextCatalog(MOTOSTREET_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.isValid()) << loaded.error;
    ASSERT_GE(loaded->languages().size(), 2u);
    EXPECT_EQ(loaded->language(), "zh");
    ASSERT_NE(loaded->find("en"), nullptr);
    EXPECT_EQ(loaded->find("en")->name, "English");
    // The loader checks that every language has the default's ids; this guards the check.
    std::set<std::string> zh, en;
    // Sets compare the ids alone, whatever their order or texts.
    for (const auto& [id, text] : loaded->find("zh")->texts) zh.insert(id);
    for (const auto& [id, text] : loaded->find("en")->texts) en.insert(id);
    EXPECT_EQ(zh, en);
}

TEST(TextCatalogFile, FaultsAreOneLineNamingFileIdAndFault) {
    // A % in the message stands for the temporary folder, whose path is known only at run time.
    // Some files hold more than one fault, such as the one with language cn, which also lacks
    // language.name; the message then fixes which is reported.
    struct Case {
        const char* zh;
        const char* en;
        const char* message;  // after the folder
    } cases[] = {
        {kZh, R"({"language": "en", "texts": {"language.name": "English"}})",
         "/text/en.json: text \"garage.buy\": is missing (%/text/zh.json has it)"},
        {kZh, R"({"language": "en", "texts": {"language.name": "English", "garage.buy": "Buy for {cost}$?"}})",
         "/text/en.json: text \"garage.buy\": placeholders {cost} differ from %/text/zh.json's {price}"},
        {kZh,
         R"({"language": "en", "texts": {"language.name": "English", "garage.buy": "{price}", "menu.extra": "x"}})",
         "/text/en.json: text \"menu.extra\": is not in %/text/zh.json"},
        {R"({"language": "zh", "texts": {"language.name": "中文", "garage.buy": "花{price$买"}})", kEn,
         "/text/zh.json: text \"garage.buy\": an unclosed { (write {{ for a brace)"},
        {R"({"language": "zh", "texts": {"language.name": "中文", "Garage Buy": "x"}})", kEn,
         "/text/zh.json: text \"Garage Buy\": bad id (lower-case letters, digits, _ and single dots)"},
        {R"({"language": "zh", "texts": {"language.name": "中文", "garage.buy": ""}})", kEn,
         "/text/zh.json: text \"garage.buy\": is empty"},
        {R"({"language": "zh", "texts": {"language.name": "中文", "garage.buy": 3}})", kEn,
         "/text/zh.json: text \"garage.buy\": is not a string"},
        {R"({"language": "zh", "texts": {"garage.buy": "x"}})", kEn,
         "/text/zh.json: text \"language.name\": is missing (the language's own name)"},
        {R"({"language": "cn", "texts": {}})", kEn,
         "/text/zh.json: field \"language\": \"cn\" differs from the file's name (zh)"},
        {R"({"language": "zh", "texts": {}, "colour": 1})", kEn,
         "/text/zh.json: catalogue: field \"colour\": is not a known field"},
        {R"({"language": "zh", "texts": {)", kEn, "/text/zh.json: is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        write(dir, "zh.json", c.zh);
        write(dir, "en.json", c.en);
        const auto loaded = content::loadTextCatalog(dir.path().string());
        ASSERT_FALSE(loaded.isValid());
        std::string expected = dir.path().string() + c.message;
        // The folder is already at the front of the text, and this puts it in the second place
        // too. Only the first % is replaced.
        if (auto at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, dir.path().string());
        // Compares the start of the error alone, so details may follow, as after "is not valid
        // JSON"; the next check keeps them on the same line.
        EXPECT_EQ(loaded.error.substr(0, expected.size()), expected);
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos);
    }
}

// A sound English file is not enough by itself, and here the whole error is compared, not just its
// start.
TEST(TextCatalogFile, TheDefaultLanguageMustBeThere) {
    TempDir dir;
    write(dir, "en.json", kEn);
    const auto loaded = content::loadTextCatalog(dir.path().string());
    ASSERT_FALSE(loaded.isValid());
    EXPECT_EQ(loaded.error, dir.path().string() + "/text/zh.json: is missing (the default language's texts)");
}

TEST(TextCatalogFile, ALanguageAddedAsAFileIsOffered) {
    TempDir dir;
    write(dir, "zh.json", kZh);
    write(dir, "en.json", kEn);
    write(dir, "de.json", R"({"language": "de", "texts": {"language.name": "Deutsch", "garage.buy": "Für {price}$?"}})");
    const auto loaded = content::loadTextCatalog(dir.path().string());
    ASSERT_TRUE(loaded.isValid()) << loaded.error;
    ASSERT_EQ(loaded->languages().size(), 3u);
    // By file name zh would come last of the three, so its place at the front shows the default's
    // priority.
    EXPECT_EQ(loaded->languages()[0].code, "zh");  // the default first, then by file name
    EXPECT_EQ(loaded->languages()[1].code, "de");
}

}  // namespace
