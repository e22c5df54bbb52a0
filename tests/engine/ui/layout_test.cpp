#include <gtest/gtest.h>

#include "ui_fixture.h"

using glm::vec2;

namespace {

void expectCorners(const std::array<vec2, 4>& got, vec2 topLeft, vec2 bottomRight, float tol = 1e-3f) {
    EXPECT_NEAR(got[0].x, topLeft.x, tol);
    EXPECT_NEAR(got[0].y, topLeft.y, tol);
    EXPECT_NEAR(got[2].x, bottomRight.x, tol);
    EXPECT_NEAR(got[2].y, bottomRight.y, tol);
}

}  // namespace

TEST(CanvasScale, FollowsTheWindowByTheMatchFactor) {
    engine::Canvas c;  // not on a node: the maths alone
    c.referenceResolution = {1280, 720};
    struct Case {
        glm::ivec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.0f, 1.0f}, {{2560, 1440}, 0.0f, 2.0f},           {{1920, 720}, 0.0f, 1.5f},
        {{1920, 720}, 1.0f, 1.0f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{640, 1440}, 0.5f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.screen), k.scale, 1e-5f);
        EXPECT_NEAR(c.rootRect(k.screen).max.x, k.screen.x / k.scale, 1e-2f);
    }
    c.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 3.0f;
    EXPECT_FLOAT_EQ(c.scaleFor({100, 100}), 3.0f);
}

TEST_F(UiFixture, AnchoredWidgetScalesWithTheWindow) {
    // A pedal button anchored bottom-right of the canvas, pivot at its bottom-right corner.
    auto* pedal = widget(canvasNode, "raceBTN", {1, 0}, {1, 0}, {-84, 104.25f}, {167, 208});
    expectCorners(*ui.windowCorners(*pedal), {1280 - 84 - 167, 720 - 312.25f}, {1280 - 84, 720 - 104.25f});

    pointers.setScreenSize(2560, 1440);  // twice the reference: everything doubles
    expectCorners(*ui.windowCorners(*pedal), {2 * (1280 - 84 - 167), 2 * (720 - 312.25f)},
                  {2 * (1280 - 84), 2 * (720 - 104.25f)});

    pointers.setScreenSize(1920, 720);  // wider, matched on width: scale 1.5, canvas 1280 × 480
    expectCorners(*ui.windowCorners(*pedal), {1.5f * (1280 - 84 - 167), 720 - 1.5f * 312.25f},
                  {1.5f * (1280 - 84), 720 - 1.5f * 104.25f});
}

TEST_F(UiFixture, StretchedParentsAndPivotsCompose) {
    // A panel inset 100 / 50 from the canvas edges, a child spanning its right half with a
    // 10-unit margin, and a node without a RectTransform that fills that child.
    auto* panel = world.createNode("Panel", canvasNode);
    panel->addComponent<engine::RectTransform>()->setStretch({100, 50}, {100, 50});
    auto* half = world.createNode("Half", panel);
    auto* rt = half->addComponent<engine::RectTransform>();
    rt->anchorMin = {0.5f, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0, 0};
    rt->sizeDelta = {-10, -10};
    rt->setAnchoredPosition({5, 5});
    auto* fill = world.createNode("Fill", half);

    const auto panelRect = ui.rectOf(*panel);
    ASSERT_TRUE(panelRect);
    EXPECT_NEAR(panelRect->size().x, 1080, 1e-3f);
    EXPECT_NEAR(panelRect->size().y, 620, 1e-3f);
    // Panel spans x 100..1180, y 50..670; the half from x 640+5 to 1180-5, y 55 to 665.
    expectCorners(*ui.windowCorners(*half), px({645, 665}), px({1175, 55}));
    expectCorners(*ui.windowCorners(*fill), px({645, 665}), px({1175, 55}));
}

TEST_F(UiFixture, ScaleAndRotationTurnAboutThePivot) {
    auto* box = widget(canvasNode, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    box->setLocalEulerAngles({0, 0, 90});  // counter-clockwise on screen
    auto corners = *ui.windowCorners(*box);
    // The top-left corner (-50, +25) turns to (-25, -50) about the centre (640, 360).
    EXPECT_NEAR(corners[0].x, 615, 1e-3f);
    EXPECT_NEAR(corners[0].y, 720 - 310, 1e-3f);

    box->setLocalEulerAngles({0, 0, 0});
    box->setLocalScale({2, 3, 1});  // the countdown text grows this way
    expectCorners(*ui.windowCorners(*box), px({540, 435}), px({740, 285}));

    // The anchored position is the node's local position: moving either moves both.
    box->setLocalPosition({10, -20, 7});
    EXPECT_EQ(box->getComponent<engine::RectTransform>()->anchoredPosition(), vec2(10, -20));
    EXPECT_FALSE(ui.rectOf(*world.createNode("Loose")));  // not under a canvas
}
