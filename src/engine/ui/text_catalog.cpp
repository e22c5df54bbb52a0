/*
 * Looks up texts by id in the current language, fills their placeholders, and checks patterns and
 * glyph coverage. Filling and scanning share one parser, walkPattern, so both accept the same
 * syntax. Adding a language or really switching to another raises version_, which holders of
 * resolved strings compare to know when to ask again. current_ is an index that stays valid
 * because languages are only appended or replaced in place.
 */
#include "engine/ui/text_catalog.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/ui/font_set.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// ASCII only, and a digit may not come first: "p1" is a name, "1p" is not.
bool isNameChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return first ? letter : letter || (c >= '0' && c <= '9');
}

// Walks a pattern: literal runs go to `literal`, placeholders to `placeholder`. Returns an
// error for a malformed brace.
template <class Literal, class Placeholder>
std::string walkPattern(std::string_view p, Literal&& literal, Placeholder&& placeholder) {
    // The callbacks run as the walk goes, so text and names found before an error have already
    // been delivered; callers must discard them when an error comes back.
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        // Doubled braces are tested before anything else. "{{{n}}}" therefore reads as a literal
        // {, the placeholder n and a literal }.
        if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
            literal(std::string_view(&p[i], 1));
            i += 2;
            continue;
        }
        if (c == '}') return "a lone } (write }} for a brace)";
        if (c != '{') {
            std::size_t j = i;
            while (j < p.size() && p[j] != '{' && p[j] != '}') ++j;
            // The run holds at least one character, since p[i] is no brace here, so the walk moves
            // forward.
            literal(p.substr(i, j - i));
            i = j;
            continue;
        }
        const std::size_t close = p.find('}', i + 1);
        if (close == std::string_view::npos) return "an unclosed { (write {{ for a brace)";
        // A second { before the closing one lands in the name and fails the check: "{a{b}" gives
        // the name "a{b".
        const std::string_view name = p.substr(i + 1, close - i - 1);
        bool ok = !name.empty();
        for (std::size_t k = 0; k < name.size() && ok; ++k) ok = isNameChar(name[k], k == 0);
        if (!ok) return "bad placeholder name {" + std::string(name) + "} (letters, digits and _)";
        placeholder(name);
        i = close + 1;
    }
    return {};
}

}  // namespace

void TextCatalog::addLanguage(Language language) {
    for (Language& l : languages_) {
        if (l.code == language.code) {
            // Replacing in place keeps current_ on the same language. The version rises even if
            // that language is not the current one.
            l = std::move(language);
            ++version_;
            return;
        }
    }
    languages_.push_back(std::move(language));
    ++version_;
}

const TextCatalog::Language* TextCatalog::find(std::string_view code) const {
    for (const Language& l : languages_)
        if (l.code == code) return &l;
    return nullptr;
}

bool TextCatalog::setLanguage(std::string_view code) {
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i].code != code) continue;
        // Choosing the current language again succeeds without raising the version, so no text is
        // resolved anew.
        if (i != current_) {
            current_ = i;
            ++version_;
        }
        return true;
    }
    return false;
}

const std::string& TextCatalog::language() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    return languages_.empty() ? none : languages_[current_].code;
}

bool TextCatalog::has(std::string_view id) const {
    return !languages_.empty() && languages_[current_].texts.count(id) > 0;
}

std::string TextCatalog::text(std::string_view id, const TextArgs& args) const {
    if (!languages_.empty()) {
        const auto& texts = languages_[current_].texts;
        if (auto it = texts.find(id); it != texts.end()) return fillPlaceholders(it->second, args);
    }
    // Also reached when no language was added at all. The set is mutable so this const lookup can
    // record the id, once however often it is asked for.
    unknownIds_.emplace(id);
    return std::string(id);
}

std::string fillPlaceholders(std::string_view pattern, const TextArgs& args) {
    std::string out;
    out.reserve(pattern.size());
    const std::string error = walkPattern(
        pattern, [&](std::string_view s) { out += s; },
        [&](std::string_view name) {
            // With a duplicate key the first entry wins. Values are appended as they are and not
            // parsed again, so braces inside a value show literally.
            for (const auto& [key, value] : args) {
                if (key == name) {
                    out += value;
                    return;
                }
            }
            out += '{';
            out += name;
            out += '}';
        });
    // The catalogue's loader rejects malformed patterns; one that slipped through shows as written.
    return error.empty() ? out : std::string(pattern);
}

PlaceholderScan scanPlaceholders(std::string_view pattern) {
    PlaceholderScan scan;
    scan.error = walkPattern(
        pattern, [](std::string_view) {}, [&](std::string_view name) { scan.names.emplace_back(name); });
    // Names and error are thus not both filled.
    if (!scan.error.empty()) scan.names.clear();
    return scan;
}

std::size_t reportMissingGlyphs(FontSet& fonts, const TextCatalog& catalog) {
    if (!fonts.ensureLoaded()) return 0;
    std::set<char32_t> missing;
    std::string named;
    for (const TextCatalog::Language& language : catalog.languages()) {
        for (const auto& [id, text] : language.texts) {
            for (char32_t c : decodeUtf8(text)) {
                // A character is counted once, and is named with the first language and text it
                // turns up in.
                if (missing.count(c) || fonts.covers(c)) continue;
                missing.insert(c);
                // Beyond ten the characters are still counted but no longer named: with 12
                // missing, ten are listed and the line ends in ", ...".
                if (missing.size() > 10) continue;
                char buffer[48];
                std::snprintf(buffer, sizeof buffer, "%sU+%04X (%s \"%s\")", named.empty() ? "" : ", ",
                              static_cast<unsigned>(c), language.code.c_str(), id.substr(0, 24).c_str());
                named += buffer;
            }
        }
    }
    if (!missing.empty())
        log::warning("UI font: the fonts lack ", missing.size(), " characters of the texts: ", named,
                     missing.size() > 10 ? ", ..." : "");
    return missing.size();
}

}  // namespace engine
