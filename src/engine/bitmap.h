#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// A picture in memory: width × height RGBA8 pixels, rows top to bottom, straight (not
// premultiplied) alpha. Images show one. A coverage bitmap holds one byte per pixel instead,
// the alpha of a white picture: glyph atlas pages are one, at a quarter of the memory (on
// the CPU and in the GPU's copy).
//
// Whoever uploads it to a GPU keys its copy by id() and re-uploads when version() differs
// from the version it uploaded; every change through this interface bumps the version.
// Ids are never reused, so a cache entry for a bitmap that is gone can simply age out.
class Bitmap {
public:
    Bitmap();  // 0 × 0
    Bitmap(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});
    // Takes pixels of exactly width * height * 4 bytes (a decoded picture); anything else
    // gives a 0 × 0 bitmap, which isValid() reports.
    static Bitmap fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // A coverage bitmap, fully transparent white.
    static Bitmap coverage(int width, int height);
    Bitmap(const Bitmap& other);  // a copy is a new picture with its own id
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;  // takes over the id; the source is left empty
    Bitmap& operator=(Bitmap&& other) noexcept;

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isValid() const { return width_ > 0 && height_ > 0; }
    bool isCoverage() const { return coverage_; }
    int bytesPerPixel() const { return coverage_ ? 1 : 4; }
    float aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }

    // bytesPerPixel() bytes per pixel: RGBA, or the alpha alone for a coverage bitmap.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    glm::u8vec4 pixel(int x, int y) const;  // x from the left, y from the top; no bounds check beyond assert

    // A coverage bitmap keeps only the alpha of what is written.
    void setPixel(int x, int y, glm::u8vec4 rgba);
    void fill(glm::u8vec4 rgba);
    void resize(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});  // contents are lost; the kind stays
    // Writes a w × h block of 8-bit coverage at (x, y) as white with that alpha (glyphs).
    // `pitch` is the byte stride of the source rows.
    void writeCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch);
    // For bulk edits: change the pixels, then call markChanged() once.
    std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
    void markChanged() { ++version_; }

private:
    static std::uint64_t nextId();

    std::uint64_t id_;
    std::uint64_t version_ = 1;
    int width_ = 0;
    int height_ = 0;
    bool coverage_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
