#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/ui/font_locator.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

class Bitmap;

// One rasterised glyph at one pixel size. Pixel units, y up from the baseline.
struct Glyph {
    float advance = 0.0f;                // pen advance, pixels
    glm::ivec2 bearing{0};               // left edge and top edge of the bitmap from the pen position
    glm::ivec2 size{0};                  // bitmap size; 0 for blanks such as spaces
    const Bitmap* page = nullptr;        // atlas page holding the bitmap
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // its rectangle on the page, 0..1, v down
    std::uint32_t index = 0;             // glyph index in its font (for kerning)
};

// Line metrics at one pixel size, pixels.
struct FontMetrics {
    float ascender = 0.0f;    // baseline to the top of the tallest glyphs, positive
    float descender = 0.0f;   // baseline to the bottom, negative
    float lineHeight = 0.0f;  // baseline to baseline
};

// A FreeType face. Glyphs are rasterised on first use into the atlas the caller passes and
// kept for the font's life. Pixel size is the em size in pixels, as font sizes usually are.
class Font {
public:
    // Null with `error` set when the file cannot be opened or is not a font FreeType reads.
    static std::unique_ptr<Font> load(const FontFile& file, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontFile& file() const { return file_; }
    const std::string& familyName() const { return family_; }
    bool hasGlyph(char32_t codepoint) const;
    FontMetrics metrics(int pixelSize);
    // Null only when FreeType fails on the glyph; a code point the font lacks gives its
    // .notdef glyph (index 0), so test hasGlyph first.
    const Glyph* glyph(char32_t codepoint, int pixelSize, GlyphAtlas& atlas);
    // Extra advance between two glyphs of this font from its kerning table, pixels.
    float kerning(std::uint32_t leftIndex, std::uint32_t rightIndex, int pixelSize);

private:
    struct Library;
    Font() = default;
    bool setSize(int pixelSize);

    std::shared_ptr<Library> library_;
    void* face_ = nullptr;  // FT_Face, kept out of this header
    FontFile file_;
    std::string family_;
    int currentSize_ = 0;
    bool hasKerning_ = false;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;  // (index << 16 | pixel size) -> glyph
    std::unordered_map<int, FontMetrics> metrics_;
};

}  // namespace engine
