#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "ui_fixture.h"

using glm::vec2;

namespace {

struct Presses {
    int downs, ups, clicks;
    bool operator==(const Presses&) const = default;
};
Presses of(const Counted& c) { return {c.downs, c.ups, c.clicks}; }

}  // namespace

class PointerTest : public UiFixture {
protected:
    PointerTest() {
        // Two overlapping buttons; "Top" is the later sibling, so it draws over "Under".
        makeButton(under, canvasNode, "Under", {300, 300}, {200, 200});
        makeButton(top, canvasNode, "Top", {400, 300}, {200, 200});
    }
    void tap(vec2 canvasPoint, int id = 1) {
        pointers.down(id, px(canvasPoint));
        pointers.up(id, px(canvasPoint));
        frame();
    }
    Counted under, top;
    const vec2 overlap{350, 300}, underOnly{220, 300}, outside{900, 600};
};

TEST_F(PointerTest, TopmostCatcherDecidesWhichButtonIsPressed) {
    tap(overlap);
    EXPECT_EQ(of(top), (Presses{1, 1, 1}));
    EXPECT_EQ(of(under), (Presses{0, 0, 0}));

    top.node->setActive(false);  // hidden: neither drawn nor hit
    tap(overlap);
    EXPECT_EQ(of(under), (Presses{1, 1, 1}));

    top.node->setActive(true);
    top.button->interactable = false;  // dimmed: no events, but it still covers what is under it
    tap(overlap);
    EXPECT_EQ(of(top), (Presses{1, 1, 1}));
    EXPECT_EQ(of(under), (Presses{1, 1, 1}));
    EXPECT_EQ(ui.buttonAt(px(overlap)), nullptr);

    tap(underOnly);
    tap(outside);
    EXPECT_EQ(of(under), (Presses{2, 2, 2}));
}

TEST_F(PointerTest, PicturesBlockLabelsPassAndChildrenBubbleToTheirButton) {
    // A label on top of both: texts do not catch pointers by default.
    auto* label = widget(canvasNode, "Label", {0, 0}, {0.5f, 0.5f}, overlap, {50, 50});
    label->addComponent<engine::Text>()->setText("继续");
    tap(overlap);
    EXPECT_EQ(top.clicks, 1);

    // An icon inside the top button: the touch bubbles up to the button.
    auto* icon = widget(top.node, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    icon->addComponent<engine::Image>();
    tap({400, 300});
    EXPECT_EQ(top.clicks, 2);

    // A full-screen panel over everything swallows touches (a modal screen).
    auto* panel = world.createNode("Modal", canvasNode);
    panel->addComponent<engine::Image>()->colour = {0, 0, 0, 0.5f};
    tap(overlap);
    tap(underOnly);
    EXPECT_EQ(top.clicks, 2);
    EXPECT_EQ(under.clicks, 0);
    EXPECT_EQ(ui.raycast(px(overlap)), panel);
}

TEST_F(PointerTest, ReleaseGoesToThePressedButtonAndClicksOnlyInsideIt) {
    pointers.down(1, px(overlap));
    frame();
    EXPECT_TRUE(top.button->pressed());
    pointers.move(1, px(outside));
    frame();
    EXPECT_FALSE(top.button->pressed());  // still held, but not over it: normal tint
    pointers.up(1, px(outside));
    frame();
    EXPECT_EQ(of(top), (Presses{1, 1, 0}));  // up outside cancels the click

    // Dragging onto another button and letting go there clicks neither.
    pointers.down(1, px({450, 300}));
    pointers.move(1, px(underOnly));
    pointers.up(1, px(underOnly));
    frame();
    EXPECT_EQ(of(top), (Presses{2, 2, 0}));
    EXPECT_EQ(of(under), (Presses{0, 0, 0}));

    // Out and back in before letting go still clicks.
    pointers.down(1, px(overlap));
    pointers.move(1, px(outside));
    pointers.move(1, px(overlap));
    pointers.up(1, px(overlap));
    frame();
    EXPECT_EQ(of(top), (Presses{3, 3, 1}));
}

TEST_F(UiFixture, TwoFingersHoldTwoPedalsIndependently) {
    Counted gas, brake;
    makeButton(gas, canvasNode, "raceBTN", {1100, 100}, {160, 200});
    makeButton(brake, canvasNode, "brakeBTN", {180, 100}, {180, 200});

    pointers.down(1, px({1100, 100}));
    pointers.down(2, px({180, 100}));
    frame();
    EXPECT_TRUE(gas.button->pressed());
    EXPECT_TRUE(brake.button->pressed());

    pointers.up(2, px({180, 100}));
    frame();
    EXPECT_TRUE(gas.button->pressed());
    EXPECT_EQ(of(brake), (Presses{1, 1, 1}));
    EXPECT_EQ(of(gas), (Presses{1, 0, 0}));

    // The held pedal is hidden (the pause menu opens); the finger's release still reaches it
    // so it does not stay held, but it is no click.
    gas.node->setActive(false);
    frame();
    pointers.up(1, px({1100, 100}));
    frame();
    EXPECT_EQ(of(gas), (Presses{1, 1, 0}));
}

TEST_F(UiFixture, CanvasWithTheHigherSortOrderGetsThePointerFirst) {
    Counted low, high;
    auto* overlayNode = world.createNode("Overlay");
    overlayNode->addComponent<engine::Canvas>()->sortOrder = 5;
    makeButton(high, overlayNode, "High", {640, 360}, {100, 100});
    makeButton(low, canvasNode, "Low", {640, 360}, {100, 100});  // created later, sorts lower
    pointers.down(1, px({640, 360}));
    pointers.up(1, px({640, 360}));
    frame();
    EXPECT_EQ(high.clicks, 1);
    EXPECT_EQ(low.clicks, 0);
}

TEST_F(UiFixture, ScriptedPressesReachTheButtonOfANode) {
    Counted pause;
    makeButton(pause, canvasNode, "PauseBTN", {50, 670}, {80, 80});
    auto* label = world.createNode("Text", pause.node);

    EXPECT_TRUE(engine::UiEvents::pointerDown(*label));  // a label below the button presses it
    EXPECT_TRUE(pause.button->pressed());
    EXPECT_TRUE(engine::UiEvents::pointerUp(*label));
    EXPECT_EQ(of(pause), (Presses{1, 1, 1}));

    EXPECT_TRUE(engine::UiEvents::click(*pause.node));
    EXPECT_EQ(pause.clicks, 2);

    pause.button->interactable = false;
    EXPECT_FALSE(engine::UiEvents::click(*pause.node));
    EXPECT_FALSE(engine::UiEvents::pointerUp(*pause.node));  // nothing was pressed
    EXPECT_FALSE(engine::UiEvents::click(*canvasNode));      // no button there at all
    EXPECT_EQ(of(pause), (Presses{2, 2, 2}));
}
