#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Values for a text's named placeholders, e.g. {{"price", "3000"}} for "花{price}金币".
// Numbers go in as placeholders, never as pieces glued around a text, so that a translation
// can put them where its grammar wants.
using TextArgs = std::vector<std::pair<std::string, std::string>>;

// The texts the player sees, by stable id, in every language the game has; one of them is
// current. A service the program owns (world.services()); widgets that show a text by id
// (Text::setTextId) follow a change of language at once.
class TextCatalog {
public:
    struct Language {
        std::string code;  // "zh", "en"
        std::string name;  // how the language calls itself, for the settings screen
        std::map<std::string, std::string, std::less<>> texts;
    };

    // The first language added is current until setLanguage chooses another.
    void addLanguage(Language language);
    const std::vector<Language>& languages() const { return languages_; }
    const Language* find(std::string_view code) const;

    // False (and nothing changes) for a language the catalogue does not have.
    bool setLanguage(std::string_view code);
    const std::string& language() const;
    // Grows at every change of language, so caches of resolved texts know to refresh.
    std::uint64_t version() const { return version_; }

    bool has(std::string_view id) const;
    // The current language's text for `id` with its placeholders filled. An id the catalogue
    // lacks reads as the id itself and is remembered (unknownIds), so a test can catch it.
    std::string text(std::string_view id, const TextArgs& args = {}) const;
    const std::set<std::string, std::less<>>& unknownIds() const { return unknownIds_; }

private:
    std::vector<Language> languages_;
    std::size_t current_ = 0;
    std::uint64_t version_ = 0;
    mutable std::set<std::string, std::less<>> unknownIds_;
};

class FontSet;

// Counts the characters of every language's texts that no font has, once at start, and writes
// one line naming them (at most ten, with their language) when there are any. Returns the count
// of distinct characters; 0 also when no font could be loaded (that is reported elsewhere).
std::size_t reportMissingGlyphs(FontSet& fonts, const TextCatalog& catalog);

// Replaces every "{name}" of `pattern` by the value of `name` in args; a placeholder without
// a value stays as written. "{{" and "}}" stand for literal braces.
std::string fillPlaceholders(std::string_view pattern, const TextArgs& args);

// The placeholder names of a pattern in order of appearance, or an error ("unclosed {",
// "bad placeholder name ...") for a malformed one.
struct PlaceholderScan {
    std::vector<std::string> names;
    std::string error;
};
PlaceholderScan scanPlaceholders(std::string_view pattern);

}  // namespace engine
