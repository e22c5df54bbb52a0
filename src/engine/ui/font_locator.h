#pragma once

#include <optional>
#include <string>

namespace engine {

// A font face on disk: a file and the face index inside it (.ttc collections hold several).
struct FontFile {
    std::string path;
    int faceIndex = 0;
    std::string family;
};

// The font texts are drawn with, found through fontconfig. Texts are mostly Chinese, so
// the order is: "WenQuanYi Micro Hei" (the font the set-up script installs),
// then any font that covers Simplified Chinese, then whatever font the system offers.
// Empty, with `whyNot` filled in, when fontconfig knows no font at all.
std::optional<FontFile> locateUiFont(std::string* whyNot = nullptr);

// A font that has a glyph for this code point, for the rare character the UI font lacks.
std::optional<FontFile> locateFontFor(char32_t codepoint);

inline constexpr const char* kPreferredUiFontFamily = "WenQuanYi Micro Hei";

}  // namespace engine
