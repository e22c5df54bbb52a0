#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

// A glyph ready to place, with the font it came from (kerning only applies within one font).
struct FontGlyph {
    const Glyph* glyph = nullptr;  // null only if FreeType failed on it
    Font* font = nullptr;
    bool missing = false;  // no font has the character; this is a stand-in mark
};

// The fonts texts are drawn with: the UI font first, then fonts found on demand for
// characters it lacks, all packed into one glyph atlas. If no font can be loaded at all the
// set stays empty, says so once, and texts are simply not drawn.
class FontSet {
public:
    explicit FontSet(int atlasPageSize = 1024) : atlas_(atlasPageSize) {}

    // Finds the UI font with fontconfig and loads it, once; later calls only report the
    // outcome. On failure writes one line to the log.
    bool ensureLoaded();
    // Uses this file as the UI font instead of the located one (tests, a bundled font).
    bool loadPrimary(const FontFile& file, std::string& error);
    bool available() const { return !fonts_.empty(); }
    Font* primary() const { return fonts_.empty() ? nullptr : fonts_.front().get(); }

    // Line metrics come from the UI font so lines do not jump when a fallback glyph appears.
    FontMetrics metrics(int pixelSize);
    FontGlyph glyph(char32_t codepoint, int pixelSize);
    // Whether some font (the UI font or a fallback, searched for here) has the character;
    // nothing is rasterised.
    bool covers(char32_t codepoint);
    // Largest pixel size glyphs are rasterised at; larger texts scale these up.
    static constexpr int kMaxPixelSize = 256;

    GlyphAtlas& atlas() { return atlas_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    Font* fallbackFor(char32_t codepoint);

    GlyphAtlas atlas_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_set<char32_t> searched_;  // characters a fallback search already ran for
    std::unordered_set<char32_t> reported_;  // missing characters already logged
    bool attempted_ = false;
};

}  // namespace engine
