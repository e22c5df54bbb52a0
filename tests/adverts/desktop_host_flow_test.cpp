/*
 * Plays adverts through the desktop host, from the bridge call to its effect on the game: payment,
 * pause, overlay and quit. The tests install the host on the fixture's world, load a scene where
 * they need the bridge, and let frames pass so that an advert can run and its answer can come
 * back. The returned session has to be held meanwhile, because ending it takes the host and its
 * inbox away.
 */
#include <gtest/gtest.h>

#include "advert_fixture.h"
#include "adverts/desktop_host_install.h"
#include "adverts/host_dispatcher.h"
#include "platform/desktop_host.h"

namespace {

platform::DesktopHostDef answering(platform::RewardPolicy policy) {
    platform::DesktopHostDef def;
    def.policy = policy;
    return def;
}

}  // namespace

using DesktopHostFlow = AdvertFixture;

// One reward policy with what the game should show once the advert is over. With None no answer
// arrives, so nothing is paid and the time scale stays at the 0 set for the advert.
struct PolicyCase {
    platform::RewardPolicy policy;
    int paid;
    float timeScaleAfter;
};

class DesktopHostPolicy : public AdvertFixture, public ::testing::WithParamInterface<PolicyCase> {};

// Yes on the coins dialog, then the advert plays out on the desktop host, headless.
TEST_P(DesktopHostPolicy, RewardedAdvertEndToEnd) {
    const PolicyCase c = GetParam();
    auto session = adverts::installDesktopHost(world, answering(c.policy));
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel("是否观看广告获得20000金钱", [&paid] { ++paid; });
    press(bridge.rewardDialog.get(), "Button_Yes");
    // 60 ticks of 1/60 s make one second, with the advert still up; the 600 further down add ten
    // seconds and carry the game past its end.
    frames(60);
    EXPECT_EQ(world.time().timeScale, 0.0f) << "paused while the advert plays";
    EXPECT_TRUE(session->host().advert().has_value());
    EXPECT_EQ(paid, 0);
    frames(600);
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(world.time().timeScale, c.timeScaleAfter);
    EXPECT_FALSE(session->host().advert().has_value());
    if (c.paid == 1) {
        // A late second answer pays nothing more.
        adverts::deliverHostCall(world, {"AdEmpty", "ReceiveRewardFromAndroid", std::string("Reward")});
        EXPECT_EQ(paid, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, DesktopHostPolicy,
                         ::testing::Values(PolicyCase{platform::RewardPolicy::Reward, 1, 1.0f},
                                           PolicyCase{platform::RewardPolicy::Fail, 0, 1.0f},
                                           PolicyCase{platform::RewardPolicy::None, 0, 0.0f}),
                         [](const auto& info) { return std::string(platform::rewardPolicyName(info.param.policy)); });

TEST_F(DesktopHostFlow, ClosingTheRewardedAdvertEarlyPaysNothing) {
    auto session = adverts::installDesktopHost(world, answering(platform::RewardPolicy::Reward));
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel("", [&paid] { ++paid; });
    // Half a second in, the advert is cut short. The policy is Reward, yet an early close must not
    // pay, though it must still resume the game.
    frames(30);
    engine::Node* close = world.find("DesktopHost/AdvertOverlay/Button_Close");
    ASSERT_NE(close, nullptr) << "a rewarded advert can be closed";
    close->getComponent<engine::Button>()->onClick.invoke();
    frames(2);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.find("DesktopHost/AdvertOverlay"), nullptr) << "the overlay is hidden again";
}

TEST_F(DesktopHostFlow, InterstitialOverlayClosesByItselfAndQuitEndsTheGame) {
    auto session = adverts::installDesktopHost(world);
    AdEmpty& bridge = loadScene("Main_Menu");
    bridge.ADShowChaPing();
    frames(1);
    ASSERT_NE(world.find("DesktopHost/AdvertOverlay"), nullptr);
    EXPECT_EQ(world.find("DesktopHost/AdvertOverlay/Button_Close"), nullptr);
    // With no button to press, two seconds of frames must be enough for the overlay to go.
    frames(120);
    EXPECT_EQ(world.find("DesktopHost/AdvertOverlay"), nullptr);

    EXPECT_FALSE(world.quitRequested());
    bridge.ADShowQuit();
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(session->host().calls(), (std::vector<std::string>{"ADShowChaPing", "ADShowQuit"}));
}

TEST_F(DesktopHostFlow, SessionEndClearsTheHost) {
    auto session = adverts::installDesktopHost(world);
    EXPECT_EQ(platform::currentHost(), &session->host());
    session.reset();
    EXPECT_EQ(platform::currentHost(), nullptr);
    EXPECT_EQ(world.services().get<platform::HostInbox>(), nullptr);
    frames(1);  // the surviving overlay node finds no host and stays quiet
}
