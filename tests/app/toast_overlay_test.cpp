/*
 * Checks the toast overlay for timing and for placement. The first test raises two notices through
 * the game service, ticks the world by hand and reads which text is showing, with a scene load in
 * between. The second ticks nothing: it works out the pixel boxes of the toast and of the results
 * headings from their layouts and compares them at several window sizes. The overlay hangs under
 * the persistent scene, which is where both tests look up its panel.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/toast_overlay.h"
#include "content/screens/race_screen.h"
#include "engine/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"
#include "platform/desktop_game_service.h"
#include "shipped_layouts.h"

// The game service's toasts come out one after the other, each for its few seconds, on a
// panel that is hidden between them, and the overlay outlives scene loads.
namespace {

TEST(ToastOverlay, ShowsEachToastInTurnThenHides) {
    std::ostringstream notices;
    platform::DesktopGameService::Options options;
    options.loginName = "tester";
    options.titles = {{"ach_one", "First"}};
    platform::DesktopGameService service(options, notices);
    engine::TextCatalog texts;
    // The texts expected below are the Chinese ones, from the language added first.
    texts.addLanguage({"zh", "中文", {{"toast.signed_in", "已登录: {name}"}, {"toast.achievement_unlocked", "成就解锁: {name}"}}});
    texts.addLanguage({"en", "English", {{"toast.signed_in", "Signed in: {name}"}, {"toast.achievement_unlocked", "Achievement unlocked: {name}"}}});
    engine::World world;
    world.services().set<engine::TextCatalog>(&texts);
    world.scenes().registerScene("Main_Menu", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Main_Menu");
    app::ToastOverlay* overlay = app::ToastOverlay::install(world, service, true);
    engine::Node* panel = world.persistentScene().root(0)->find("Toast");
    ASSERT_NE(panel, nullptr);

    // Both notices are raised before the first tick, so the second has to wait its turn.
    service.signIn({});
    service.pump();
    service.reportProgress("ach_one", 100.0, {});
    service.pump();
    const auto runFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) world.tick(1.0f / 60.0f);
    };
    runFor(0.1);
    EXPECT_EQ(overlay->showing(), "已登录: tester");
    EXPECT_TRUE(panel->activeSelf());
    // Now 0.1 s past the first toast's time, so the change to the second must take less than that.
    // Another full period later its time is over as well.
    runFor(app::ToastOverlay::kShowSeconds);
    EXPECT_EQ(overlay->showing(), "成就解锁: First");

    world.scenes().loadScene("Main_Menu");  // the overlay survives a scene load
    runFor(app::ToastOverlay::kShowSeconds);
    EXPECT_EQ(overlay->showing(), "");
    EXPECT_FALSE(panel->activeSelf());
}

// A node's box in window pixels, laid out from the canvas above it.
struct PixelBox {
    glm::vec2 min, max;
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    bool overlaps(const PixelBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Climbs from the node to the nearest canvas, then lays the collected nodes out from the top down,
// because each rectangle depends on its parent's.
PixelBox pixelBox(const engine::Node& node, glm::ivec2 screen) {
    std::vector<const engine::Node*> chain;
    const engine::Canvas* canvas = nullptr;
    for (const engine::Node* at = &node; at && !canvas; at = at->parent()) {
        canvas = at->getComponent<engine::Canvas>();
        if (!canvas) chain.push_back(at);
    }
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the next line leaves.
    EXPECT_NE(canvas, nullptr);
    if (!canvas) return {};
    engine::UiRect rect = canvas->rootRect(screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) rect = engine::layoutChildRect(rect, **it);
    // Starts inside out, so that the first corner replaces both limits.
    PixelBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec2 corner : rect.canvasCorners()) {
        // Corners are in canvas units; scaling to pixels makes boxes from different canvases
        // comparable.
        box.min = glm::min(box.min, corner * canvas->scaleFor(screen));
        box.max = glm::max(box.max, corner * canvas->scaleFor(screen));
    }
    return box;
}

// An achievement earned at the finish shows its toast while the results are up: it must not
// sit on their "胜利！" title, in any common window shape.
TEST(ToastOverlay, TheToastLeavesTheResultsTitleFree) {
    std::ostringstream notices;
    platform::DesktopGameService service({}, notices);
    engine::World world;
    world.scenes().registerScene("Main_Game", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Main_Game");
    app::ToastOverlay::install(world, service, true);
    const engine::Node* toast = world.persistentScene().root(0)->find("Toast");
    ASSERT_NE(toast, nullptr);
    const content::RaceScreen race = content::buildRaceScreen(world, 12, shippedLayouts().race);
    // Three 16:9 sizes, then a squarer 4:3 window and a much wider one.
    for (const glm::ivec2 screen : {glm::ivec2{1280, 720}, glm::ivec2{960, 540}, glm::ivec2{1920, 1080},
                                    glm::ivec2{1024, 768}, glm::ivec2{2340, 1080}}) {
        const PixelBox shown = pixelBox(*toast, screen);
        for (const engine::Node* title : {race.screen1WonHeading, race.wonHeading, race.screen1LostHeading})
            EXPECT_FALSE(shown.overlaps(pixelBox(*title, screen)))
                << title->name() << " at " << screen.x << "x" << screen.y;
    }
}

}  // namespace
