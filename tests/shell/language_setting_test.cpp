#include <gtest/gtest.h>

#include "engine/ui/text_catalog.h"
#include "platform/memory_store.h"
#include "shell/language_setting.h"

namespace {

engine::TextCatalog catalog() {
    engine::TextCatalog c;
    c.addLanguage({"zh", "中文", {}});
    c.addLanguage({"en", "English", {}});
    return c;
}

TEST(LanguageSetting, SystemLocaleNamesTheLanguage) {
    struct Case {
        const char *all, *messages, *lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "en"},  // LC_MESSAGES over LANG
        {"zh_TW", "en_GB", "en_US", "zh"},             // LC_ALL over both
        {"", "", "EN_us", "en"},                       // empty values are unset
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, "de_DE@euro", "de"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lang ? k.lang : "(none)");
        EXPECT_EQ(shell::systemLanguage(k.all, k.messages, k.lang), k.expected);
    }
}

TEST(LanguageSetting, StartLanguageOrder) {
    struct Case {
        const char* oneRun;
        const char* stored;
        const char* system;
        const char* expected;
    } cases[] = {
        {"", "", "", "zh"},          // nothing asked: the default
        {"", "", "en", "en"},        // first start follows the system
        {"", "", "de", "zh"},        // a language the game lacks does not count
        {"", "zh", "en", "zh"},      // the player's choice beats the system
        {"en", "zh", "zh", "en"},    // --language beats both, for this run
        {"", "xx", "en", "en"},      // a stored value the catalogue lacks is passed over
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.oneRun) + "/" + k.stored + "/" + k.system);
        engine::TextCatalog texts = catalog();
        texts.setLanguage("en");  // start away from the default to see it chosen
        platform::MemoryStore store;
        if (*k.stored) store.setString(shell::kLanguageKey, k.stored);
        shell::applyStartLanguage(texts, store, k.oneRun, k.system);
        EXPECT_EQ(texts.language(), k.expected);
        EXPECT_EQ(store.getString(shell::kLanguageKey), k.stored);  // starting never writes
    }
}

TEST(LanguageSetting, SwitchingGoesRoundAndIsStored) {
    engine::TextCatalog texts = catalog();
    platform::MemoryStore store;
    shell::switchToNextLanguage(texts, store);
    EXPECT_EQ(texts.language(), "en");
    EXPECT_EQ(store.getString(shell::kLanguageKey), "en");
    shell::switchToNextLanguage(texts, store);
    EXPECT_EQ(texts.language(), "zh");
    EXPECT_EQ(store.getString(shell::kLanguageKey), "zh");
}

}  // namespace
