/*
 * Queues short messages and shows them one at a time. install builds the node and, when drawn, the
 * panel and its text; update then moves every new toast from the service into waiting_, and the
 * front of that queue into showing_ once the current line has had its time. Lines given to tell
 * join the same queue, so both kinds appear in order of arrival.
 */
#include "app/toast_overlay.h"

#include "engine/ui/text_catalog.h"

#include "content/screens/ui_widgets.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "platform/desktop_game_service.h"

namespace app {

namespace ui = content::ui_widgets;

ToastOverlay* ToastOverlay::install(engine::World& world, platform::DesktopGameService& service, bool drawn) {
    engine::Node* root = world.createNode("ToastOverlay");
    world.dontDestroyOnLoad(root);
    auto* overlay = root->addComponent<ToastOverlay>();
    overlay->service_ = &service;
    // Without a canvas panel_ and text_ stay empty, yet update still runs the queue, so showing()
    // works the same.
    if (!drawn) return overlay;
    // Above every screen of both scenes, and never in the way of a touch.
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->sortOrder = 1000;
    canvas->matchWidthOrHeight = 0.5f;
    // Low on the left: clear of the titles along the top (the results' "胜利！"), the clock,
    // the menu's coins and offer, and the buttons along the bottom.
    engine::Node* panel = ui::widget(world, "Toast", root, ui::kLeft, {0.0f, 0.5f}, {20.0f, -165.0f}, {460.0f, 56.0f});
    ui::fill(panel, ui::kPanel);
    engine::Node* line = world.createNode("Text", panel);
    line->addComponent<engine::RectTransform>()->setStretch();
    engine::Text* text = ui::label(line, "", 24);
    text->colour = ui::kGold;
    text->raycastTarget = false;
    panel->setActive(false);
    overlay->panel_.reset(panel);
    overlay->text_.reset(text);
    return overlay;
}

void ToastOverlay::update() {
    if (!service_) return;
    for (const platform::DesktopGameService::Toast& toast : service_->takeToasts()) {
        using Kind = platform::DesktopGameService::Toast::Kind;
        const char* id = toast.kind == Kind::SignedIn ? "toast.signed_in" : "toast.achievement_unlocked";
        const engine::TextArgs args{{"name", toast.value}};
        const auto* texts = world().services().get<engine::TextCatalog>();
        // Without a catalogue the id itself is shown: a sign-in with value X reads
        // "toast.signed_in: X".
        std::string line = texts ? texts->text(id, args) : engine::fillPlaceholders(std::string(id) + ": {name}", args);
        engine::log::info("Game service: ", line);
        waiting_.push_back(std::move(line));
    }
    const double now = world().time().unscaledTime();
    // A line shown at 10.0 stays through 12.9 and gives way at 13.0. New toasts were queued above,
    // so this return loses none.
    if (!showing_.empty() && now - shownAt_ < kShowSeconds) return;
    showing_.clear();
    if (!waiting_.empty()) {
        showing_ = std::move(waiting_.front());
        waiting_.pop_front();
        shownAt_ = now;
    }
    if (engine::Text* text = text_.get()) text->setText(showing_);
    // With nothing left waiting, showing_ is empty here and the panel hides.
    if (engine::Node* panel = panel_.get()) panel->setActive(!showing_.empty());
}

}  // namespace app
