/*
 * Loads a font face through FreeType and serves line metrics, rasterised glyphs and kerning in
 * pixels. load() returns a font only when the face opened and is scalable. The later calls share
 * one face whose current size is state, so work that depends on the size goes through setSize()
 * first. glyph() renders once per glyph index and size, hands the bitmap to the atlas and answers
 * repeated requests from its cache; metrics() caches per size too.
 */
#include "engine/ui/font.h"

#include <cmath>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

namespace engine {

struct Font::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

namespace {

FT_Face face(void* f) { return static_cast<FT_Face>(f); }

std::string freetypeError(FT_Error code) {
    const char* text = FT_Error_String(code);
    // FT_Error_String gives null when FreeType was built without its message texts, so the number
    // is the fallback.
    return text ? text : "FreeType error " + std::to_string(code);
}

}  // namespace

std::unique_ptr<Font> Font::load(const FontFile& file, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    font->library_ = std::make_shared<Library>();
    if (FT_Error e = FT_Init_FreeType(&font->library_->ft)) {
        error = "FreeType did not start: " + freetypeError(e);
        return nullptr;
    }
    FT_Face f = nullptr;
    if (FT_Error e = FT_New_Face(font->library_->ft, file.path.c_str(), file.faceIndex, &f)) {
        error = "cannot load font '" + file.path + "' face " + std::to_string(file.faceIndex) + ": " + freetypeError(e);
        return nullptr;
    }
    // Stored before the outline check so that the destructor closes the face on that early return.
    font->face_ = f;
    if (!FT_IS_SCALABLE(f)) {
        error = "font '" + file.path + "' has no outlines and cannot be drawn at every size";
        return nullptr;
    }
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    font->file_ = file;
    font->family_ = f->family_name ? f->family_name : file.family;
    font->hasKerning_ = FT_HAS_KERNING(f);
    return font;
}

Font::~Font() {
    // The destructor body runs before the members are destroyed, so the face closes while library_
    // still holds FreeType open.
    if (face_) FT_Done_Face(face(face_));
}

bool Font::hasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(face(face_), codepoint) != 0; }

bool Font::setSize(int pixelSize) {
    if (pixelSize == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

FontMetrics Font::metrics(int pixelSize) {
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (setSize(pixelSize)) {
        const FT_Size_Metrics& s = face(face_)->size->metrics;
        // FreeType gives these values in 1/64 pixel, so 832 means 13 pixels.
        m.ascender = static_cast<float>(s.ascender) / 64.0f;
        m.descender = static_cast<float>(s.descender) / 64.0f;
        m.lineHeight = static_cast<float>(s.height) / 64.0f;
    }
    // The descender is negative, so 12 and -4 give a line height of 16.
    if (m.lineHeight <= 0.0f) m.lineHeight = m.ascender - m.descender;
    if (m.lineHeight <= 0.0f) {
        // A face with broken metrics still gets lines one em apart.
        m.ascender = 0.8f * static_cast<float>(pixelSize);
        m.descender = -0.2f * static_cast<float>(pixelSize);
        m.lineHeight = static_cast<float>(pixelSize);
    }
    metrics_.emplace(pixelSize, m);
    return m;
}

const Glyph* Font::glyph(char32_t codepoint, int pixelSize, GlyphAtlas& atlas) {
    const FT_UInt index = FT_Get_Char_Index(face(face_), codepoint);
    // The size fills the low 16 bits and must stay below 65536 to keep clear of the index: index 5
    // at size 24 gives 327704. Code points that map to the same glyph share one entry.
    const std::uint64_t key = (static_cast<std::uint64_t>(index) << 16) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (!setSize(pixelSize)) return nullptr;
    FT_Face f = face(face_);
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0) return nullptr;
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;

    FT_GlyphSlot slot = f->glyph;
    Glyph g;
    g.index = index;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearing = {slot->bitmap_left, slot->bitmap_top};

    const FT_Bitmap* bitmap = &slot->bitmap;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY && bitmap->width > 0 && bitmap->rows > 0) {
        // Some faces carry 1-bit bitmaps at small sizes; widen them to 8-bit coverage.
        if (FT_Bitmap_Convert(library_->ft, bitmap, &converted, 1) == 0) {
            // Converted pixels run from 0 to num_grays - 1 and are stretched to 0..255: with 2
            // grays a 1 becomes 255, with 4 grays it becomes 85.
            const int levels = converted.num_grays > 1 ? converted.num_grays - 1 : 1;
            for (unsigned i = 0; i < converted.rows * static_cast<unsigned>(std::abs(converted.pitch)); ++i)
                converted.buffer[i] = static_cast<unsigned char>(converted.buffer[i] * 255 / levels);
            bitmap = &converted;
        }
    }
    const int w = static_cast<int>(bitmap->width), h = static_cast<int>(bitmap->rows);
    if (w > 0 && h > 0) {
        AtlasSlot placed;
        // A negative pitch means rows run bottom-up in memory.
        const unsigned char* top =
            bitmap->pitch >= 0 ? bitmap->buffer : bitmap->buffer + static_cast<std::ptrdiff_t>(h - 1) * -bitmap->pitch;
        if (atlas.add(w, h, top, bitmap->pitch, placed)) {
            const float page = static_cast<float>(atlas.pageSize());
            g.size = {w, h};
            g.page = placed.page;
            g.uvMin = glm::vec2(placed.position) / page;
            g.uvMax = glm::vec2(placed.position + glm::ivec2(w, h)) / page;
        }
    }
    // bitmap may point into converted, so the buffer is freed only after the atlas call has used
    // the pixels.
    FT_Bitmap_Done(library_->ft, &converted);
    // unordered_map does not move its elements when it rehashes, so the returned pointer stays
    // valid as more glyphs are added.
    return &glyphs_.emplace(key, g).first->second;
}

float Font::kerning(std::uint32_t leftIndex, std::uint32_t rightIndex, int pixelSize) {
    // FreeType scales kerning to the face's current size, hence setSize() here. Index 0 is the
    // missing glyph and gets no kerning.
    if (!hasKerning_ || leftIndex == 0 || rightIndex == 0 || !setSize(pixelSize)) return 0.0f;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face(face_), leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) return 0.0f;
    return static_cast<float>(delta.x) / 64.0f;
}

}  // namespace engine
