#include "engine/ui/font_locator.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// One configuration for the process: loading it scans the font cache, so it is done once,
// and it is released at exit (fontconfig's parse leaves blocks that only that frees).
FcConfig* config() {
    struct Owned {
        FcConfig* cfg = FcInitLoadConfigAndFonts();
        ~Owned() {
            if (cfg) FcConfigDestroy(cfg);
        }
    };
    static const Owned owned;
    return owned.cfg;
}

std::optional<FontFile> fileOf(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    FontFile out;
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) out.faceIndex = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.family = reinterpret_cast<const char*>(family);
    return out;
}

// Fonts matching the pattern, scalable ones only (bitmap fonts cannot be drawn at every
// size), sorted by path and face so the pick does not depend on the cache order.
std::vector<FontFile> list(FcPattern* pattern) {
    std::vector<FontFile> out;
    if (!config()) return out;
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, static_cast<char*>(nullptr)));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config(), pattern, objects.get()));
    if (!set) return out;
    for (int i = 0; i < set->nfont; ++i)
        if (auto f = fileOf(set->fonts[i])) out.push_back(std::move(*f));
    std::sort(out.begin(), out.end(), [](const FontFile& a, const FontFile& b) {
        return a.path != b.path ? a.path < b.path : a.faceIndex < b.faceIndex;
    });
    return out;
}

std::optional<FontFile> firstOf(std::vector<FontFile> fonts) {
    if (fonts.empty()) return std::nullopt;
    return std::move(fonts.front());
}

}  // namespace

std::optional<FontFile> locateUiFont(std::string* whyNot) {
    if (!config()) {
        if (whyNot) *whyNot = "fontconfig could not load its configuration";
        return std::nullopt;
    }
    {
        Pattern p(FcPatternCreate());
        FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredUiFontFamily));
        if (auto f = firstOf(list(p.get()))) return f;
    }
    {
        Pattern p(FcPatternCreate());
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
        FcPatternAddLangSet(p.get(), FC_LANG, langs);
        FcLangSetDestroy(langs);
        if (auto f = firstOf(list(p.get()))) return f;
    }
    {
        // No Chinese font: the system's default sans face still draws the English texts.
        Pattern p(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
        FcConfigSubstitute(config(), p.get(), FcMatchPattern);
        FcDefaultSubstitute(p.get());
        FcResult result = FcResultNoMatch;
        Pattern match(FcFontMatch(config(), p.get(), &result));
        if (match && result == FcResultMatch)
            if (auto f = fileOf(match.get())) return f;
    }
    if (whyNot) *whyNot = "fontconfig knows no scalable font (install fonts-wqy-microhei)";
    return std::nullopt;
}

std::optional<FontFile> locateFontFor(char32_t codepoint) {
    if (!config()) return std::nullopt;
    Pattern p(FcPatternCreate());
    std::unique_ptr<FcCharSet, CharSetDeleter> chars(FcCharSetCreate());
    FcCharSetAddChar(chars.get(), codepoint);
    FcPatternAddCharSet(p.get(), FC_CHARSET, chars.get());
    return firstOf(list(p.get()));
}

}  // namespace engine
