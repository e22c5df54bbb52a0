#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/toast_overlay.h"
#include "engine/node.h"
#include "engine/world.h"
#include "platform/desktop_game_service.h"

// The game service's toasts come out one after the other, each for its few seconds, on a
// panel that is hidden between them, and the overlay outlives scene loads.
namespace {

TEST(ToastOverlay, ShowsEachToastInTurnThenHides) {
    std::ostringstream notices;
    platform::DesktopGameService::Options options;
    options.loginName = "tester";
    options.titles = {{"ach_one", "First"}};
    platform::DesktopGameService service(options, notices);
    engine::World world;
    world.scenes().registerScene("Main_Menu", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Main_Menu");
    app::ToastOverlay* overlay = app::ToastOverlay::install(world, service, true);
    engine::Node* panel = world.persistentScene().root(0)->find("Toast");
    ASSERT_NE(panel, nullptr);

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
    runFor(app::ToastOverlay::kShowSeconds);
    EXPECT_EQ(overlay->showing(), "成就解锁: First");

    world.scenes().loadScene("Main_Menu");  // the overlay survives a scene load
    runFor(app::ToastOverlay::kShowSeconds);
    EXPECT_EQ(overlay->showing(), "");
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
