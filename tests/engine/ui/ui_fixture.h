#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

// A button with an image, counting its events.
struct Counted {
    engine::Node* node = nullptr;
    engine::Button* button = nullptr;
    int downs = 0, ups = 0, clicks = 0;
};

// A world with the UI system, a pointer service and one 1280 × 720 canvas at scale 1.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        world.services().set<engine::PointerInput>(&pointers);
        pointers.setScreenSize(1280, 720);
        canvasNode = world.createNode("Canvas");
        canvas = canvasNode->addComponent<engine::Canvas>();
    }

    // A widget anchored at one point of its parent, in canvas units (y up).
    engine::Node* widget(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                         glm::vec2 size) {
        engine::Node* n = world.createNode(std::move(name), parent);
        n->addComponent<engine::RectTransform>()->setAnchor(anchor, pivot, position, size);
        return n;
    }

    void makeButton(Counted& c, engine::Node* parent, std::string name, glm::vec2 centre, glm::vec2 size) {
        c.node = widget(parent, std::move(name), {0, 0}, {0.5f, 0.5f}, centre, size);
        c.node->addComponent<engine::Image>();
        c.button = c.node->addComponent<engine::Button>();
        c.button->onPointerDown.add([&c] { ++c.downs; });
        c.button->onPointerUp.add([&c] { ++c.ups; });
        c.button->onClick.add([&c] { ++c.clicks; });
    }

    // Window pixels (y down) of a canvas point at scale 1.
    static glm::vec2 px(glm::vec2 canvasPoint) { return {canvasPoint.x, 720.0f - canvasPoint.y}; }

    void frame() {
        world.tick(1.0f / 60.0f);
        pointers.beginFrame();
    }

    engine::World world;
    engine::PointerInput pointers;
    engine::UiSystem ui{world};
    engine::Node* canvasNode = nullptr;
    engine::Canvas* canvas = nullptr;
};
