#include <cmath>

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include "engine/bitmap.h"
#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

using glm::vec2;

namespace {

// Area of a quad (two triangles 0-1-2 and 0-2-3), any winding.
float area(const engine::UiQuad& q) {
    const auto tri = [](vec2 a, vec2 b, vec2 c) {
        return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    };
    const auto& k = q.corners;
    return tri(k[0].position, k[1].position, k[2].position) + tri(k[0].position, k[2].position, k[3].position);
}

float totalArea(const engine::UiDrawList& list) {
    float a = 0.0f;
    for (const auto& q : list.quads()) a += area(q);
    return a;
}

}  // namespace

class FillTest : public UiFixture {
protected:
    FillTest() {
        // 200 × 100 at window pixels x 100..300, y 520..620.
        image = widget(canvasNode, "Bar", {0, 0}, {0, 0}, {100, 100}, {200, 100})->addComponent<engine::Image>();
        image->picture = std::make_shared<engine::Bitmap>(4, 4, glm::u8vec4(255));
    }
    const engine::UiDrawList& draw() {
        frame();
        return ui.drawList();
    }
    // Every corner's uv is where it lies in the rectangle (v down), so a fill cuts the
    // picture rather than squashing it.
    void expectUvsFollowPositions(const engine::UiDrawList& list) {
        for (const auto& q : list.quads())
            for (const auto& c : q.corners) {
                EXPECT_NEAR(c.uv.x, (c.position.x - 100) / 200, 1e-4f);
                EXPECT_NEAR(c.uv.y, (c.position.y - 520) / 100, 1e-4f);
            }
    }
    engine::Image* image = nullptr;
    static constexpr float kFull = 200 * 100;
};

TEST_F(FillTest, LinearFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        engine::FillMethod method;
        int origin;
        float amount;
        vec2 min, max;  // window pixels expected
    } cases[] = {
        {engine::FillMethod::Horizontal, 0, 0.5f, {100, 520}, {200, 620}},
        {engine::FillMethod::Horizontal, 1, 0.25f, {250, 520}, {300, 620}},
        {engine::FillMethod::Vertical, 0, 0.5f, {100, 570}, {300, 620}},    // from the bottom
        {engine::FillMethod::Vertical, 1, 0.3f, {100, 520}, {300, 550}},    // from the top
        {engine::FillMethod::Horizontal, 0, 7.0f, {100, 520}, {300, 620}},  // clamped to 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "method " << int(k.method) << " origin " << k.origin << " amount "
                                        << k.amount);
        image->fillMethod = k.method;
        image->fillOrigin = k.origin;
        image->fillAmount = k.amount;
        const auto& list = draw();
        ASSERT_EQ(list.quads().size(), 1u);
        const auto& q = list.quads()[0];
        EXPECT_NEAR(q.corners[0].position.x, k.min.x, 1e-3f);
        EXPECT_NEAR(q.corners[0].position.y, k.min.y, 1e-3f);
        EXPECT_NEAR(q.corners[2].position.x, k.max.x, 1e-3f);
        EXPECT_NEAR(q.corners[2].position.y, k.max.y, 1e-3f);
        EXPECT_EQ(q.texture, image->picture.get());
        expectUvsFollowPositions(list);
    }
    image->fillAmount = 0.0f;
    EXPECT_TRUE(draw().empty());
}

TEST_F(FillTest, RadialFillSweepsItsShareOfTheRectangle) {
    image->fillMethod = engine::FillMethod::Radial360;
    // The sweep is an angle in the picture's unit square: every eighth ends at a corner or an
    // edge middle, and in between the cut lies tan(angle) along the edge.
    const float t18 = std::tan(glm::radians(18.0f)), t22 = std::tan(glm::radians(22.5f));
    struct Case {
        float amount, share;
    } cases[] = {{0.0f, 0.0f}, {0.0625f, t22 / 8}, {0.125f, 0.125f}, {0.25f, 0.25f}, {0.3f, 0.25f + t18 / 8},
                 {0.5f, 0.5f}, {0.875f, 0.875f},   {1.0f, 1.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        image->fillAmount = k.amount;
        const auto& list = draw();
        EXPECT_NEAR(totalArea(list), k.share * kFull, 0.5f);
        expectUvsFollowPositions(list);
    }
    // A quarter from the bottom, clockwise, is the bottom-left quadrant; anticlockwise the
    // bottom-right one.
    image->fillAmount = 0.25f;
    for (bool clockwise : {true, false}) {
        image->fillClockwise = clockwise;
        for (const auto& q : draw().quads())
            for (const auto& c : q.corners) {
                EXPECT_GE(c.position.y, 570 - 1e-3f);
                if (clockwise) {
                    EXPECT_LE(c.position.x, 200 + 1e-3f);
                } else {
                    EXPECT_GE(c.position.x, 200 - 1e-3f);
                }
            }
    }
}

TEST_F(UiFixture, DrawOrderTintsAndClipping) {
    auto* back = world.createNode("Back", canvasNode);
    back->addComponent<engine::Image>()->colour = {0, 0, 1, 1};
    Counted ok;
    makeButton(ok, canvasNode, "OK", {640, 360}, {100, 40});
    auto* hidden = widget(canvasNode, "Hidden", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    hidden->addComponent<engine::Image>();
    hidden->setActive(false);
    auto* overlayNode = world.createNode("Overlay");
    overlayNode->addComponent<engine::Canvas>()->sortOrder = 1;
    auto* flash = overlayNode->addComponent<engine::Image>();
    flash->colour = {1, 0, 0, 0.5f};
    flash->raycastTarget = false;  // a full-screen flash must not swallow the touches

    frame();
    const auto& quads = ui.drawList().quads();
    ASSERT_EQ(quads.size(), 3u);  // the hidden image is not drawn
    EXPECT_EQ(quads[0].colour, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(quads[1].colour, ok.button->normalColour);
    EXPECT_EQ(quads[2].colour, glm::vec4(1, 0, 0, 0.5f));  // the higher canvas last, on top
    EXPECT_EQ(ui.drawList().batches().size(), 1u);         // all plain colour: one draw call

    ok.button->interactable = false;  // the results screen's used-up button looks dimmed
    frame();
    EXPECT_EQ(ui.drawList().quads()[1].colour, ok.button->disabledColour);

    // A mask clips what is under it to its rectangle, on screen and for the pointer.
    ok.button->interactable = true;
    auto* viewport = widget(canvasNode, "Viewport", {0, 0}, {0, 0}, {600, 340}, {40, 40});
    viewport->addComponent<engine::RectMask>();
    Counted inner;
    makeButton(inner, viewport, "Inner", {20, 20}, {200, 200});
    frame();
    const auto& list = ui.drawList();
    ASSERT_EQ(list.clips().size(), 1u);
    EXPECT_EQ(list.clips()[0].min, vec2(600, 720 - 380));
    EXPECT_EQ(list.clips()[0].max, vec2(640, 720 - 340));
    ASSERT_EQ(list.quads().size(), 4u);
    EXPECT_EQ(list.quads()[2].clip, 0);   // the inner button
    EXPECT_EQ(list.quads()[3].clip, -1);  // the overlay canvas is not under the mask
    EXPECT_EQ(ui.buttonAt(px({610, 350})), inner.button);
    EXPECT_EQ(ui.buttonAt(px({520, 300})), nullptr);  // inside Inner's rectangle, outside the mask
}

TEST(Bitmap, ChangesBumpTheVersionAndCopiesAreNewPictures) {
    engine::Bitmap b(2, 2, {10, 20, 30, 40});
    const auto v = b.version();
    b.setPixel(1, 0, {1, 2, 3, 4});
    EXPECT_GT(b.version(), v);
    EXPECT_EQ(b.pixel(1, 0), glm::u8vec4(1, 2, 3, 4));
    EXPECT_EQ(b.pixel(0, 1), glm::u8vec4(10, 20, 30, 40));
    const engine::Bitmap copy = b;
    EXPECT_NE(copy.id(), b.id());
    EXPECT_EQ(copy.pixels(), b.pixels());
    EXPECT_TRUE(engine::Bitmap::fromPixels(1, 2, std::vector<std::uint8_t>(8)).isValid());
    EXPECT_FALSE(engine::Bitmap::fromPixels(3, 3, std::vector<std::uint8_t>(5)).isValid());  // wrong byte count
}

// A coverage bitmap stores the alpha alone and reads as white with it, through copies,
// moves and a resize too.
TEST(Bitmap, ACoverageBitmapKeepsOneBytePerPixelAndReadsWhite) {
    engine::Bitmap b = engine::Bitmap::coverage(3, 2);
    ASSERT_TRUE(b.isCoverage());
    EXPECT_EQ(b.pixels().size(), 6u);
    const std::uint8_t ink[] = {7, 8};
    b.writeCoverage(1, 1, 2, 1, ink, 2);
    b.setPixel(0, 0, {1, 2, 3, 99});
    EXPECT_EQ(b.pixel(0, 0), glm::u8vec4(255, 255, 255, 99));
    EXPECT_EQ(b.pixel(2, 1), glm::u8vec4(255, 255, 255, 8));
    EXPECT_EQ(b.pixel(1, 0), glm::u8vec4(255, 255, 255, 0));
    engine::Bitmap moved = engine::Bitmap(b);
    EXPECT_TRUE(moved.isCoverage());
    EXPECT_EQ(moved.pixels(), b.pixels());
    moved.resize(4, 4, {0, 0, 0, 5});
    EXPECT_TRUE(moved.isCoverage());
    EXPECT_EQ(moved.pixels(), std::vector<std::uint8_t>(16, 5));
}
