/*
 * Keeps a picture's pixels in one row-major byte vector, four bytes per pixel or one for a
 * coverage bitmap, and each accessor branches on that kind. Identity and content are tracked
 * apart: constructors settle the id, while the writing methods end in markChanged() so that a
 * cached copy can be seen to be stale. Sizing goes through resize(), which allocates by the
 * current kind and then hands over to fill().
 */
#include "engine/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

// Pre-increment makes the first id 1, so 0 is not handed out at the start; the atomic counter
// keeps ids distinct across threads.
std::uint64_t Bitmap::nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Bitmap::Bitmap() : id_(nextId()) {}

Bitmap::Bitmap(int width, int height, glm::u8vec4 fill) : id_(nextId()) { resize(width, height, fill); }

Bitmap Bitmap::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    Bitmap b;
    // The cast comes first so that the product is computed in size_t rather than int. A 2 × 3
    // picture needs exactly 24 bytes; otherwise b stays 0 × 0.
    if (width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4) {
        b.width_ = width;
        b.height_ = height;
        b.pixels_ = std::move(rgba);
    }
    return b;
}

Bitmap Bitmap::coverage(int width, int height) {
    Bitmap b;
    // Must be set before resize(), which takes the bytes per pixel from it.
    b.coverage_ = true;
    b.resize(width, height);
    return b;
}

Bitmap::Bitmap(const Bitmap& other)
    : id_(nextId()), width_(other.width_), height_(other.height_), coverage_(other.coverage_), pixels_(other.pixels_) {}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        coverage_ = other.coverage_;
        pixels_ = other.pixels_;
        markChanged();
    }
    return *this;
}

// The id and version travel together, so a copy cached under them still matches the moved pixels.
// The source then needs a fresh id, or two bitmaps would share one.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : id_(other.id_),
      version_(other.version_),
      width_(other.width_),
      height_(other.height_),
      coverage_(other.coverage_),
      pixels_(std::move(other.pixels_)) {
    other.id_ = nextId();
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    // Keeps its own id: whoever cached this bitmap sees new contents through the version.
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        coverage_ = other.coverage_;
        pixels_ = std::move(other.pixels_);
        other.width_ = other.height_ = 0;
        other.pixels_.clear();
        // The source keeps its id but has lost its pixels, so its version must move as well.
        other.markChanged();
        markChanged();
    }
    return *this;
}

glm::u8vec4 Bitmap::pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    // At width 10, pixel (3, 2) is index 23 here, and byte 92 in the RGBA case below.
    if (coverage_) return {255, 255, 255, pixels_[static_cast<std::size_t>(y) * width_ + x]};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, glm::u8vec4 rgba) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    if (coverage_) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = rgba.a;
        markChanged();
        return;
    }
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = rgba.r;
    p[1] = rgba.g;
    p[2] = rgba.b;
    p[3] = rgba.a;
    markChanged();
}

void Bitmap::fill(glm::u8vec4 rgba) {
    if (coverage_) {
        std::fill(pixels_.begin(), pixels_.end(), rgba.a);
        markChanged();
        return;
    }
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = rgba.r;
        pixels_[i + 1] = rgba.g;
        pixels_[i + 2] = rgba.b;
        pixels_[i + 3] = rgba.a;
    }
    markChanged();
}

void Bitmap::resize(int width, int height, glm::u8vec4 fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Negative sizes have become 0, which leaves an empty vector. The version bump comes from
    // fill().
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
    this->fill(fill);
}

// Clips per pixel while the source index keeps counting from the block's own corner: with x = -2,
// columns 0 and 1 are skipped and column 2 lands at tx 0.
void Bitmap::writeCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch) {
    for (int row = 0; row < h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= width_) continue;
            const std::uint8_t alpha = coverage[static_cast<std::ptrdiff_t>(row) * pitch + col];
            if (coverage_) {
                pixels_[static_cast<std::size_t>(ty) * width_ + tx] = alpha;
                continue;
            }
            std::uint8_t* p = &pixels_[(static_cast<std::size_t>(ty) * width_ + tx) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        }
    }
    markChanged();
}

}  // namespace engine
