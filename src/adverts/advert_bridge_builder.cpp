#include "adverts/advert_bridge_builder.h"

#include <string>

#include "adverts/ad_empty.h"
#include "adverts/host_dispatcher.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace adverts {

namespace {

// Above the game's own screens, below the desktop host's advert overlay.
constexpr int kDialogSortOrder = 50;

engine::Node* stretched(engine::World& world, const char* name, engine::Node* parent) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setStretch();
    return n;
}

engine::Text* label(engine::World& world, const char* name, engine::Node* parent, glm::vec2 position, glm::vec2 size,
                    int fontSize, const std::string& textId) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setAnchor({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* t = n->addComponent<engine::Text>();
    t->fontSize = fontSize;
    t->alignment = engine::TextAlignment::MiddleCenter;
    if (!textId.empty()) t->setTextId(textId);
    return t;
}

void button(engine::World& world, const char* name, engine::Node* dialog, glm::vec2 position,
            const std::string& captionId, glm::vec4 colour) {
    engine::Node* n = world.createNode(name, dialog);
    n->addComponent<engine::RectTransform>()->setAnchor({0.5f, 0.5f}, {0.5f, 0.5f}, position, {200.0f, 72.0f});
    n->addComponent<engine::Image>()->colour = colour;
    n->addComponent<engine::Button>();
    engine::Node* captionNode = stretched(world, "Text", n);
    auto* t = captionNode->addComponent<engine::Text>();
    t->fontSize = 32;
    t->alignment = engine::TextAlignment::MiddleCenter;
    t->setTextId(captionId);
}

// A hidden full-screen dialog: a dimmed backdrop that keeps taps from the game, a frame, a
// question and the two answers.
engine::Node* dialog(engine::World& world, const char* name, engine::Node* panel, const char* textName,
                     const std::string& questionId) {
    engine::Node* d = stretched(world, name, panel);
    d->addComponent<engine::Image>()->colour = {0.0f, 0.0f, 0.0f, 0.6f};
    engine::Node* frame = world.createNode("Frame", d);
    frame->addComponent<engine::RectTransform>()->setAnchor({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 340.0f});
    frame->addComponent<engine::Image>()->colour = {0.12f, 0.13f, 0.16f, 0.96f};
    label(world, textName, d, {0.0f, 50.0f}, {600.0f, 160.0f}, 34, questionId);
    button(world, "Button_Yes", d, {-130.0f, -100.0f}, "ads.watch", {0.16f, 0.62f, 0.28f, 1.0f});
    button(world, "Button_No", d, {130.0f, -100.0f}, "common.cancel", {0.45f, 0.45f, 0.48f, 1.0f});
    d->setActive(false);
    return d;
}

}  // namespace

engine::Node* buildAdvertBridge(engine::World& world) {
    engine::Node* bridge = world.createNode(std::string(kBridgeNodeName));
    // Built inactive so that the whole tree exists before the bridge wakes and looks for it.
    bridge->setActive(false);

    engine::Node* canvasNode = stretched(world, "CustomCanvas", bridge);
    canvasNode->setTag("CustomCanvas");
    canvasNode->addComponent<engine::Canvas>()->sortOrder = kDialogSortOrder;
    engine::Node* panel = stretched(world, "Panel", canvasNode);
    dialog(world, "LoopDialog", panel, "Text", "ads.loop_offer");
    dialog(world, "RewardDialog", panel, "Text_Dialog", "");

    // The dispatcher first: AdEmpty moves the node to the surviving scene as it wakes, and a
    // scene activation only wakes what is still in the new scene at that point.
    bridge->addComponent<HostDispatcher>();
    bridge->addComponent<AdEmpty>();
    bridge->setActive(true);
    return bridge;
}

}  // namespace adverts
