/*
 * Packs 300 blocks of mixed sizes into 128-pixel square pages, records the slot each one got, then
 * compares the recorded slots pair by pair for overlap. Afterwards it reads pixels back through
 * the first slot and offers a block too large for a page.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/bitmap.h"
#include "engine/ui/glyph_atlas.h"

TEST(GlyphAtlas, PacksWithoutOverlapAndOpensPagesWhenFull) {
    engine::GlyphAtlas atlas(128);
    struct Placed {
        const engine::Bitmap* page;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    const std::vector<unsigned char> ink(64 * 64, 200);
    for (int i = 0; i < 300; ++i) {
        const int w = 3 + (i * 7) % 29, h = 5 + (i * 11) % 23;  // glyph-like sizes, mixed
        engine::AtlasSlot slot;
        ASSERT_TRUE(atlas.add(w, h, ink.data(), 64, slot));
        ASSERT_GE(slot.position.x, 1);
        ASSERT_GE(slot.position.y, 1);
        ASSERT_LE(slot.position.x + w, 127);  // a gutter stays on every side
        ASSERT_LE(slot.position.y + h, 127);
        placed.push_back({slot.page, slot.position.x, slot.position.y, w, h});
    }
    // Blocks average about 17 × 16 pixels, some 80,000 pixels in all, while a page holds 128 × 128
    // = 16,384.
    EXPECT_GT(atlas.pageCount(), 1u);
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            if (a.page != b.page) continue;
            // Apart by at least the one-pixel gutter, so filtering never mixes neighbours.
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            // The comparison is strict: a block at x 1 with width 3 covers columns 1 to 3, so a
            // neighbour at x 4 fails and one at x 5 passes.
            ASSERT_TRUE(apart) << "blocks " << i << " and " << j << " touch";
        }
    const Placed& first = placed.front();
    EXPECT_EQ(first.page->pixel(first.x, first.y), glm::u8vec4(255, 255, 255, 200));
    EXPECT_EQ(first.page->pixel(first.x - 1, first.y), glm::u8vec4(255, 255, 255, 0));
    EXPECT_EQ(first.page->pixels().size(), 128u * 128u);  // one byte a pixel: coverage alone

    engine::AtlasSlot slot;
    EXPECT_FALSE(atlas.add(200, 10, ink.data(), 64, slot));  // larger than a page
}
