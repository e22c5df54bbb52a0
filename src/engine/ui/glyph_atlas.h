#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/bitmap.h"

namespace engine {

// Where a rectangle landed in the atlas.
struct AtlasSlot {
    const Bitmap* page = nullptr;
    glm::ivec2 position{0};  // pixels from the page's top-left
};

// Glyph bitmaps packed on shelves into square coverage pages (one byte a pixel). Pages only
// grow, so a slot stays valid for the atlas' life and a laid-out text can keep its page
// pointers.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

    int pageSize() const { return pageSize_; }
    // Reserves w × h pixels (plus a transparent gutter, so filtering never bleeds in a
    // neighbour) and copies the 8-bit coverage in. A block larger than a page is refused.
    bool add(int w, int h, const unsigned char* coverage, int pitch, AtlasSlot& slot);

    std::size_t pageCount() const { return pages_.size(); }
    const Bitmap& page(std::size_t i) const { return *pages_[i].page; }

private:
    static constexpr int kGutter = 1;
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;  // next free column
    };
    struct Page {
        std::unique_ptr<Bitmap> page;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };
    bool place(Page& page, int w, int h, glm::ivec2& at);

    int pageSize_;
    std::vector<Page> pages_;
};

}  // namespace engine
