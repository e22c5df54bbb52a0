#include "engine/ui/glyph_atlas.h"

namespace engine {

bool GlyphAtlas::place(Page& page, int w, int h, glm::ivec2& at) {
    const int pw = w + kGutter, ph = h + kGutter;
    // The lowest shelf that is tall enough yet not much taller keeps small glyphs off the
    // big ones' shelves.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height >= ph && s.height <= ph * 2 && s.x + pw <= pageSize_ && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        // The shelf's top row is the gutter above its glyphs; keep one below the last shelf too.
        if (page.nextShelfY + ph + kGutter > pageSize_) return false;
        page.shelves.push_back({page.nextShelfY, ph, kGutter});
        page.nextShelfY += ph;
        best = &page.shelves.back();
        if (best->x + pw > pageSize_) return false;
    }
    at = {best->x, best->y + kGutter};
    best->x += pw;
    return true;
}

bool GlyphAtlas::add(int w, int h, const unsigned char* coverage, int pitch, AtlasSlot& slot) {
    if (w + 2 * kGutter > pageSize_ || h + 2 * kGutter > pageSize_) return false;
    glm::ivec2 at{0};
    Page* target = nullptr;
    for (Page& p : pages_)
        if (place(p, w, h, at)) {
            target = &p;
            break;
        }
    if (!target) {
        pages_.push_back({std::make_unique<Bitmap>(Bitmap::coverage(pageSize_, pageSize_)), {}, 0});
        target = &pages_.back();
        if (!place(*target, w, h, at)) return false;
    }
    if (w > 0 && h > 0) target->page->writeCoverage(at.x, at.y, w, h, coverage, pitch);
    slot.page = target->page.get();
    slot.position = at;
    return true;
}

}  // namespace engine
