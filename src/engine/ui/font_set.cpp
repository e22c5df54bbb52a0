/*
 * Picks, for each character, a font that can draw it and returns its glyph from the shared atlas.
 * Loaded fonts stand in one list with the UI font at the front; lookups walk it in order and only
 * then ask fontconfig for a fallback, which joins the end. While the list is empty, metrics and
 * glyph return default values and covers says no.
 */
#include "engine/ui/font_set.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Counts fallbacks beside the UI font: fallbackFor compares with >, so the list may reach nine
// entries.
constexpr std::size_t kMaxFallbackFonts = 8;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::string hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

}  // namespace

bool FontSet::ensureLoaded() {
    if (attempted_) return available();
    // Set before the search, so a failed attempt is not repeated and its error is logged once.
    attempted_ = true;
    std::string why;
    const auto file = locateUiFont(&why);
    if (!file) {
        log::error("UI font: ", why, "; texts will not be drawn");
        return false;
    }
    if (!loadPrimary(*file, why)) {
        log::error("UI font: ", why, "; texts will not be drawn");
        return false;
    }
    if (file->family != kPreferredUiFontFamily)
        log::warning("UI font: '", kPreferredUiFontFamily, "' not installed, using '", file->family, "' (", file->path,
                     ")");
    return true;
}

bool FontSet::loadPrimary(const FontFile& file, std::string& error) {
    // Also keeps a later ensureLoaded from locating another font over this one.
    attempted_ = true;
    auto font = Font::load(file, error);
    if (!font) return false;
    fonts_.insert(fonts_.begin(), std::move(font));
    return true;
}

FontMetrics FontSet::metrics(int pixelSize) {
    return fonts_.empty() ? FontMetrics{} : fonts_.front()->metrics(pixelSize);
}

Font* FontSet::fallbackFor(char32_t codepoint) {
    // The insert comes first, so a character whose search fails costs one fontconfig query, not
    // one per lookup.
    if (isControl(codepoint) || !searched_.insert(codepoint).second) return nullptr;
    const auto file = locateFontFor(codepoint);
    if (!file) return nullptr;
    // Callers have already asked the loaded fonts for this glyph, so loading one of them again
    // would only add a duplicate.
    for (const auto& f : fonts_)
        if (f->file().path == file->path && f->file().faceIndex == file->faceIndex) return nullptr;
    if (fonts_.size() > kMaxFallbackFonts) return nullptr;
    std::string error;
    auto font = Font::load(*file, error);
    if (!font) {
        log::warning("UI font: fallback for ", hex(codepoint), " failed: ", error);
        return nullptr;
    }
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

bool FontSet::covers(char32_t codepoint) {
    if (fonts_.empty()) return false;
    if (isControl(codepoint)) return true;  // never drawn
    for (const auto& f : fonts_)
        if (f->hasGlyph(codepoint)) return true;
    Font* f = fallbackFor(codepoint);
    return f && f->hasGlyph(codepoint);
}

FontGlyph FontSet::glyph(char32_t codepoint, int pixelSize) {
    if (fonts_.empty()) return {};
    for (const auto& f : fonts_)
        if (f->hasGlyph(codepoint)) return {f->glyph(codepoint, pixelSize, atlas_), f.get(), false};
    if (Font* f = fallbackFor(codepoint); f && f->hasGlyph(codepoint))
        return {f->glyph(codepoint, pixelSize, atlas_), f, false};
    // Nothing has it: show the replacement mark if the UI font has one, else its .notdef box.
    Font* primary = fonts_.front().get();
    if (!isControl(codepoint) && reported_.insert(codepoint).second)
        log::warning("UI font: no font has a glyph for ", hex(codepoint));
    const char32_t standIn = primary->hasGlyph(kReplacementCharacter) ? kReplacementCharacter : codepoint;
    return {primary->glyph(standIn, pixelSize, atlas_), primary, true};
}

}  // namespace engine
