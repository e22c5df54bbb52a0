/*
 * Checks how a host call, given as node name, operation name and optional argument, is routed to
 * the advert bridge, both directly and through the inbox that the world empties during a frame.
 */
#include <gtest/gtest.h>

#include "advert_fixture.h"
#include "adverts/host_dispatcher.h"

TEST_F(AdvertFixture, HostCallsReachTheBridgeByNodeAndOperationName) {
    loadScene("Main_Game");
    EXPECT_TRUE(adverts::deliverHostCall(world, {"AdEmpty", "ChangePlatform", std::string("1")}));
    EXPECT_EQ(AdEmpty::plateform, AdEmpty::platformName::MI);
    // A call without an argument still counts as delivered and selects OPPO; the platform was MI
    // just before, so the change is visible.
    EXPECT_TRUE(adverts::deliverHostCall(world, {"AdEmpty", "ChangePlatform", std::nullopt}));
    EXPECT_EQ(AdEmpty::plateform, AdEmpty::platformName::OPPO);
}

TEST_F(AdvertFixture, UnknownHostTargetsAreNamedAndIgnored) {
    loadScene("Main_Game");
    struct Case {
        platform::HostCall call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"AdManager", "ShowLoopDialog", std::nullopt}, "host call ShowLoopDialog: no node named 'AdManager'"},
        {{"", "ShowLoopDialog", std::nullopt}, "host call ShowLoopDialog: no node named ''"},
        {{"AdEmpty", "ADShowChaPing", std::nullopt}, "host call: node 'AdEmpty' has no operation 'ADShowChaPing'"},
        {{"AdEmpty/CustomCanvas", "ChangePlatform", std::string("1")},
         "host call: node 'AdEmpty/CustomCanvas' has no operation 'ChangePlatform'"},
    };
    for (const Case& c : cases) {
        // Drops the lines of the scene load and of earlier cases, so the comparison proves that
        // exactly one line was logged.
        logLines.clear();
        EXPECT_FALSE(adverts::deliverHostCall(world, c.call));
        EXPECT_EQ(logLines, std::vector<std::string>{c.line});
    }
    EXPECT_EQ(AdEmpty::plateform, AdEmpty::platformName::VIVO);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AdvertFixture, PostedHostCallsAreDeliveredInTheNextFrameEvenWhilePaused) {
    platform::HostInbox inbox;
    // The world keeps a pointer to this local inbox and outlives it, so the service must be unset
    // before the test returns.
    world.services().set(&inbox);
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel("", [&paid] { ++paid; });
    world.time().timeScale = 0.0f;

    inbox.post({"AdEmpty", "ReceiveRewardFromAndroid", std::string("Reward")});
    inbox.post({"Nobody", "ShowLoopDialog", std::nullopt});
    EXPECT_EQ(paid, 0) << "posting only queues";
    frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    // The call to the unknown node leaves the queue too; it is not kept for another try.
    EXPECT_TRUE(inbox.empty());
    world.services().set<platform::HostInbox>(nullptr);
}
