/*
 * Builds a hidden full-screen advert panel once on waking, then each frame moves the host's advert
 * on and copies its state to the panel. The host, found through the world's services, holds the
 * advert; the panel keeps only weak references to its own nodes and texts. The close button
 * changes nothing on screen itself: it asks the host to close, and the panel hides at the next
 * update that finds no advert.
 */
#include "adverts/desktop_host_overlay.h"

#include <cmath>
#include <string>

#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/desktop_host.h"

namespace adverts {

namespace {

// Over everything, the bridge's own dialogs included, as a phone's advert would be.
constexpr int kOverlaySortOrder = 1000;

engine::Text* addLabel(engine::World& world, const char* name, engine::Node* parent, glm::vec2 position, int fontSize) {
    engine::Node* n = world.createNode(name, parent);
    n->addComponent<engine::RectTransform>()->setAnchor({0.5f, 0.5f}, {0.5f, 0.5f}, position, {900.0f, 90.0f});
    auto* text = n->addComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = engine::TextAlignment::MiddleCenter;
    return text;
}

}  // namespace

void DesktopHostOverlay::awake() {
    engine::World& w = world();
    engine::Node* canvasNode = w.createNode("AdvertOverlay", &node());
    canvasNode->addComponent<engine::RectTransform>()->setStretch();
    canvasNode->addComponent<engine::Canvas>()->sortOrder = kOverlaySortOrder;
    // The backdrop catches every tap, so the game under the advert cannot be played.
    canvasNode->addComponent<engine::Image>()->colour = {0.02f, 0.02f, 0.03f, 0.85f};

    title_ = addLabel(w, "Title", canvasNode, {0.0f, 60.0f}, 72);
    title_->setTextId("ads.title");
    countdown_ = addLabel(w, "Countdown", canvasNode, {0.0f, -40.0f}, 32);

    engine::Node* close = w.createNode("Button_Close", canvasNode);
    close->addComponent<engine::RectTransform>()->setAnchor({1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f},
                                                            {160.0f, 64.0f});
    close->addComponent<engine::Image>()->colour = {0.35f, 0.35f, 0.38f, 1.0f};
    // The host is looked up at the click, not captured, because its session can end before the
    // world; a click then does nothing.
    close->addComponent<engine::Button>()->onClick.add([&w] {
        if (auto* host = w.services().get<platform::DesktopHost>()) host->closeAdvert();
    });
    engine::Text* caption = addLabel(w, "Text", close, {0.0f, 0.0f}, 28);
    // Replaces the 900 by 90 box from addLabel, far larger than the 160 by 64 button.
    caption->node().getComponent<engine::RectTransform>()->setStretch();
    caption->setTextId("common.close");

    panel_ = canvasNode;
    closeButton_ = close;
    // Only the child canvas is switched off, so this component's own node stays active and update
    // can show the panel later.
    canvasNode->setActive(false);
}

void DesktopHostOverlay::update() {
    engine::Node* panel = panel_.get();
    auto* host = world().services().get<platform::DesktopHost>();
    if (!panel) return;
    if (!host) {
        panel->setActive(false);
        return;
    }
    // Must come before the advert is read, so the panel shows this frame's state.
    host->advance(time().unscaledDeltaTime());

    const auto& advert = host->advert();
    panel->setActive(advert.has_value());
    if (!advert) return;
    const bool rewarded = advert->kind == platform::DesktopHost::Advert::Kind::Rewarded;
    // Rounded up: 4.2 seconds left reads 5, and 0 appears only once no time remains.
    const int seconds = static_cast<int>(std::ceil(advert->remaining()));
    if (engine::Text* countdown = countdown_.get())
        countdown->setTextId(rewarded ? "ads.reward_countdown" : "ads.close_countdown",
                             {{"seconds", std::to_string(seconds)}});
    if (engine::Node* close = closeButton_.get()) close->setActive(rewarded);
}

}  // namespace adverts
