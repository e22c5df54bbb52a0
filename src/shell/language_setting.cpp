/*
 * Works out which language the texts use: at start from a list of candidates in order of priority,
 * later by stepping through the catalogue. Only the later step writes to the store.
 */
#include "shell/language_setting.h"

#include "engine/ui/text_catalog.h"
#include "platform/key_value_store.h"

namespace shell {

std::string languageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t end = locale.find_first_of("_.@");
    // Without a separator, end is npos and substr takes the whole value.
    std::string code(locale.substr(0, end));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string systemLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return languageOfLocale(value);
    return {};
}

void applyStartLanguage(engine::TextCatalog& texts, const platform::KeyValueStore& store, std::string_view oneRun,
                        std::string_view system) {
    // Kept in a named local because the loop's string_view points into it.
    const std::string stored = store.getString(kLanguageKey);
    for (std::string_view choice : {oneRun, std::string_view(stored), system}) {
        if (!choice.empty() && texts.setLanguage(choice)) return;
    }
    // Reached when each candidate was empty or refused by the catalogue.
    if (!texts.languages().empty()) texts.setLanguage(texts.languages().front().code);
}

void switchToNextLanguage(engine::TextCatalog& texts, platform::KeyValueStore& store) {
    const auto& all = texts.languages();
    if (all.empty()) return;
    std::size_t i = 0;
    while (i < all.size() && all[i].code != texts.language()) ++i;
    // With three languages and the last current, (2 + 1) % 3 is 0, the first; a single language
    // selects itself.
    const std::string& next = all[(i + 1) % all.size()].code;
    texts.setLanguage(next);
    store.setString(kLanguageKey, next);
}

}  // namespace shell
