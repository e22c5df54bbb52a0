#pragma once

#include <string>
#include <string_view>

namespace engine {
class TextCatalog;
}
namespace platform {
class KeyValueStore;
}

// The language of the game's texts: a setting of the settings screen, kept in the store
// under "Language" ("zh", "en"; nothing stored until the player picks one).
namespace shell {

inline constexpr const char* kLanguageKey = "Language";

// The language of a POSIX locale value ("zh_CN.UTF-8" -> "zh", "en" -> "en", "C" -> "").
std::string languageOfLocale(std::string_view locale);

// Where the system's locale says texts should be: LC_ALL, else LC_MESSAGES, else LANG (the
// first that is set and not empty), as its language code; empty when none is set.
std::string systemLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// Picks the language a run starts in and makes it current: `oneRun` (--language) when given,
// else the stored setting, else the system's language, else the catalogue's default. Only
// languages the catalogue has count. Nothing is written to the store.
void applyStartLanguage(engine::TextCatalog& texts, const platform::KeyValueStore& store, std::string_view oneRun,
                        std::string_view system);

// The settings screen's choice: the catalogue's next language (in file order, wrapping round)
// becomes current at once and is stored.
void switchToNextLanguage(engine::TextCatalog& texts, platform::KeyValueStore& store);

}  // namespace shell
