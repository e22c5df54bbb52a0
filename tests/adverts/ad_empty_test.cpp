/*
 * Checks the advert bridge from both sides: which method names and arguments it sends to the host,
 * and what the host's answers do to rewards, dialogs and the time scale. The tests load a scene or
 * build a bare bridge, call it or press its dialog buttons, then read the recorded host calls and
 * log lines. The reward tests share one cycle, in which a request stores a callback, the advert
 * pauses the game, and the answer resumes it and may pay. The last test covers the separate
 * adMobManager.
 */
#include <gtest/gtest.h>

#include "advert_fixture.h"
#include "adverts/ad_mob_manager.h"
#include "engine/ui/text.h"

using Platform = AdEmpty::platformName;

namespace {
// Asks whether to watch an advert for 20000 coins, the amount the Yes test pays out.
const std::string kCoinsQuestion = "是否观看广告获得20000金钱";
}

// Only the exact texts "1" and "2" select their own platform. Other numbers, an empty or missing
// value and even " 1" with a leading space fall to OPPO, so the index is not trimmed.
TEST_F(AdvertFixture, ChangePlatformMapsTheStoreBuild) {
    AdEmpty& bridge = loadScene("Main_Game");
    const std::vector<std::pair<std::optional<std::string>, Platform>> cases = {
        {"1", Platform::MI},  {"2", Platform::VIVO},  {"0", Platform::OPPO},
        {"", Platform::OPPO}, {" 1", Platform::OPPO}, {std::nullopt, Platform::OPPO},
    };
    for (const auto& [index, expected] : cases) {
        // Starts each row from a known value, so a call that changed nothing would fail the MI and
        // OPPO rows.
        AdEmpty::plateform = Platform::VIVO;
        bridge.ChangePlatform(index);
        EXPECT_EQ(AdEmpty::plateform, expected) << index.value_or("(missing)");
    }
}

TEST_F(AdvertFixture, NativeAdvertOnlyOnMiUnlessAskedFor) {
    AdEmpty& bridge = loadScene("Main_Game");
    for (const char* index : {"1", "2", "3"}) {
        // Calls and log lines pile up, so they are cleared to let each expectation cover a single
        // request.
        host.calls.clear();
        logLines.clear();
        bridge.ChangePlatform(std::string(index));
        bridge.ADShowNative(false);
        const bool mi = AdEmpty::plateform == Platform::MI;
        EXPECT_EQ(host.methods(), mi ? std::vector<std::string>{"ADShowNative"} : std::vector<std::string>{}) << index;
        EXPECT_EQ(logged("非小米平台，原生已禁用"), !mi) << index;

        host.calls.clear();
        // Passing true overrides the platform rule, so the request reaches the host for all three
        // indexes.
        bridge.ADShowNative(true);
        EXPECT_EQ(host.methods(), std::vector<std::string>{"ADShowNative"}) << index;
    }
}

TEST_F(AdvertFixture, OppoTurnsInterstitialsIntoNativesButTheStaticTwinDoesNot) {
    AdEmpty& bridge = loadScene("Main_Game");
    bridge.ADShowChaPing();
    // "9" is neither "1" nor "2" and so selects OPPO. From here the member call sends
    // ADShowNative, while the static one still sends ADShowChaPing.
    bridge.ChangePlatform(std::string("9"));
    bridge.ADShowChaPing();
    AdEmpty::ADShowChaPing_Static();
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"ADShowChaPing", "ADShowNative", "ADShowChaPing"}));
    EXPECT_TRUE(logged("OPPO平台插屏自动转化为原生"));
}

// The host's names differ from the C++ ones in places: ADShowMoreExciting sends "MoreExciting" and
// Btn_CloseNativeAd sends "DestroyNativeAd". Renaming a C++ method must leave these strings as
// they are.
TEST_F(AdvertFixture, OutwardCallsUseTheHostsMethodNames) {
    AdEmpty& bridge = loadScene("Main_Game");
    bridge.ADShowMoreExciting();
    bridge.Btn_CloseNativeAd();
    bridge.ADShowReward("Reward");
    bridge.ADShowQuit();
    // Fatal on a mismatch, because the indexed reads below need these entries to exist.
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.methods(),
              (std::vector<std::string>{"MoreExciting", "DestroyNativeAd", "ADShowReward", "ADShowQuit"}));
    EXPECT_EQ(host.calls[2].second, "Reward");
    // A call without an argument passes nothing at all, not an empty string.
    EXPECT_FALSE(host.calls[0].second.has_value());
    EXPECT_TRUE(logged("ADShowMoreExciting"));
    EXPECT_TRUE(logged("CloseNativeAd"));
    EXPECT_TRUE(logged("ADShowReward:Reward"));
}

// The answer is compared whole and with case, so "Rewardfail" and "reward" pay nothing although
// they resemble the paying text.
TEST_F(AdvertFixture, OnlyTheExactAnswerRewardPays) {
    AdEmpty& bridge = loadScene("Main_Game");
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {"Reward", true},  {"fail", false}, {"Rewardfail", false}, {"Reward fail", false},
        {"reward", false}, {"", false},     {std::nullopt, false},
    };
    for (const auto& [answer, pays] : cases) {
        int paid = 0;
        bridge.ShowRewardPanel("", [&paid] { ++paid; });
        // Imitates the pause during an advert. Without it, the check for 1 below would pass even
        // if the answer did not resume the game.
        world.time().timeScale = 0.0f;
        bridge.ReceiveRewardFromAndroid(answer);
        EXPECT_EQ(paid, pays ? 1 : 0) << answer.value_or("(missing)");
        EXPECT_EQ(world.time().timeScale, 1.0f) << answer.value_or("(missing)");
    }
}

TEST_F(AdvertFixture, OneRequestPaysOnceAndAnAnswerWithNothingPendingOnlyResumes) {
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel("", [&paid] { ++paid; });
    bridge.ReceiveRewardFromAndroid(std::string("Reward"));
    world.time().timeScale = 0.0f;
    // The first answer used up the callback, so this repeat must not pay again, yet it still has
    // to lift the pause.
    bridge.ReceiveRewardFromAndroid(std::string("Reward"));
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(world.time().timeScale, 1.0f);

    // A later request replaces a pending one.
    int first = 0, second = 0;
    bridge.ShowRewardPanel("", [&first] { ++first; });
    bridge.ShowRewardPanel("", [&second] { ++second; });
    bridge.ReceiveRewardFromAndroid(std::string("Reward"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdvertFixture, RewardDialogYesPausesUntilTheAnswer) {
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel(kCoinsQuestion, [&paid] { paid += 20000; });
    engine::Node* dialog = bridge.rewardDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeInHierarchy());
    EXPECT_EQ(dialog->find("Text_Dialog")->getComponent<engine::Text>()->text(), kCoinsQuestion);
    // Opening the dialog only asks. The host is called from the Yes button, which also pauses the
    // game and hides the dialog.
    EXPECT_TRUE(host.calls.empty()) << "nothing happens until the player answers";

    press(dialog, "Button_Yes");
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_FALSE(dialog->activeSelf());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].first, "ADShowReward");
    EXPECT_EQ(host.calls[0].second, "Reward");

    // Payment waits for this answer, not for the button. Exactly 20000 also shows that the
    // callback ran once.
    bridge.ReceiveRewardFromAndroid(std::string("Reward"));
    EXPECT_EQ(paid, 20000);
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(AdvertFixture, RewardDialogNoPaysNothingAndShowsAnInterstitial) {
    AdEmpty& bridge = loadScene("Main_Game");
    int paid = 0;
    bridge.ShowRewardPanel(kCoinsQuestion, [&paid] { ++paid; });
    bridge.ShowRewardPanel(kCoinsQuestion, [&paid] { ++paid; });  // buttons stay connected once
    press(bridge.rewardDialog.get(), "Button_No");
    // The dialog was opened twice, so a button connected on each opening would put two entries in
    // this list.
    EXPECT_EQ(host.methods(), std::vector<std::string>{"ADShowChaPing"});
    EXPECT_FALSE(bridge.rewardDialog->activeSelf());
    // No does not pause the game, unlike Yes; no reward answer would come to resume it.
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdvertFixture, HostAskedRewardPanelStartsTheAdvertAtOnce) {
    AdEmpty& bridge = loadScene("Main_Game");
    // Called without a callback, the panel opens and the advert is requested in the same step,
    // with no press of Yes. onReward is still filled, so a reward answer finds something to run.
    bridge.ShowRewardPanel(std::string("看广告领奖励"));
    EXPECT_TRUE(bridge.rewardDialog->activeInHierarchy());
    EXPECT_EQ(host.methods(), std::vector<std::string>{"ADShowReward"});
    EXPECT_TRUE(static_cast<bool>(bridge.onReward));
}

TEST_F(AdvertFixture, LoopDialogOnlyOutsideTheMenuScene) {
    AdEmpty& menuBridge = loadScene("Main_Menu");
    // In the menu scene the call does nothing: no host call, and the dialog stays hidden.
    menuBridge.ShowLoopDialog();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(menuBridge.node().find("CustomCanvas/Panel/LoopDialog")->activeSelf());

    AdEmpty& bridge = loadScene("Main_Game");
    // The bridge from the menu scene lives on, so both references name the same object and the
    // second half tests it in a new scene.
    ASSERT_EQ(&bridge, &menuBridge);
    bridge.ShowLoopDialog();
    EXPECT_EQ(host.methods(), std::vector<std::string>{"ADShowNative"}) << "a native advert on every store build";
    engine::Node* dialog = bridge.loopDialog.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeInHierarchy());

    press(dialog, "Button_Yes");
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(host.methods().back(), "ADShowReward");
    bridge.ReceiveRewardFromAndroid(std::string("Reward"));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    // This dialog promises no reward, so the answer only resumes the game and no callback is left
    // pending.
    EXPECT_FALSE(static_cast<bool>(bridge.onReward));

    bridge.ShowLoopDialog();
    press(dialog, "Button_No");
    // The list still holds the calls from the first round, so only the last entry is compared.
    EXPECT_EQ(host.methods().back(), "ADShowChaPing");
}

TEST_F(AdvertFixture, DialogsAreFoundAgainOnceTheyExist) {
    engine::Node* bare = world.createNode("Bare");
    bare->setActive(false);
    auto* bridge = bare->addComponent<AdEmpty>();
    bare->setActive(true);
    // An empty scene that is not the menu, so ShowLoopDialog gets past its scene rule and finds no
    // dialog. The bridge is made before the load and used after it, which relies on its surviving
    // scene loads.
    world.scenes().registerScene("Other", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Other");
    frames(1);
    // The bridge switches the log off before its first frame, so it is switched on again here.
    engine::log::setEnabled(true);
    bridge->ShowLoopDialog();
    EXPECT_EQ(bridge->loopDialog.get(), nullptr);

    // Dialogs added later (a scene may build them after the bridge) are picked up on the next use.
    engine::Node* canvas = world.createNode("CustomCanvas", bare);
    // Repeats the path CustomCanvas/Panel/LoopDialog below the bridge's own node, with both
    // buttons the dialog uses.
    engine::Node* dialog = world.createNode("LoopDialog", world.createNode("Panel", canvas));
    world.createNode("Button_Yes", dialog)->addComponent<engine::Button>();
    world.createNode("Button_No", dialog)->addComponent<engine::Button>();
    // Hidden first, so the final check proves that ShowLoopDialog turned it on.
    dialog->setActive(false);
    bridge->ShowLoopDialog();
    EXPECT_EQ(bridge->loopDialog.get(), dialog);
    EXPECT_TRUE(dialog->activeSelf());
}

TEST_F(AdvertFixture, CanvasFallsBackToTheTaggedNode) {
    world.scenes().registerScene("Other", [](engine::SceneBuild&) {});
    world.scenes().loadScene("Other");
    // The node's name differs from "CustomCanvas" and the bridge has no such child, so only the
    // tag can lead to it.
    engine::Node* tagged = world.createNode("SomeCanvas");
    tagged->setTag("CustomCanvas");
    engine::Node* bare = world.createNode("Bare");
    bare->setActive(false);
    auto* bridge = bare->addComponent<AdEmpty>();
    bare->setActive(true);
    bridge->ShowRewardPanel(kCoinsQuestion, [] {});  // no dialogs: nothing shown, nothing raised
    EXPECT_EQ(bridge->canvas.get(), tagged);
    EXPECT_EQ(bridge->rewardDialog.get(), nullptr);
}

TEST_F(AdvertFixture, OneBridgeSurvivesSceneLoadsAndSilencesTheLog) {
    world.scenes().loadScene("Main_Menu");
    EXPECT_TRUE(engine::log::enabled());
    frames(1);
    EXPECT_FALSE(engine::log::enabled()) << "switched off before the first frame";
    // Needed to record the second load, since the first bridge has just switched the log off.
    engine::log::setEnabled(true);
    AdEmpty& first = *AdEmpty::Instance();
    EXPECT_EQ(logLines, (std::vector<std::string>{"awake()...", "赋值自身instance"}));
    logLines.clear();

    world.scenes().loadScene("Main_Game");
    frames(1);
    // The copy that comes with the second scene logs its awake and then that it destroys itself;
    // it does not take over the instance.
    EXPECT_EQ(logLines, (std::vector<std::string>{"awake()...", "销毁自身"}));
    frames(1);
    EXPECT_EQ(AdEmpty::Instance(), &first);
    EXPECT_EQ(world.findObjectsOfType<AdEmpty>().size(), 1u);
    EXPECT_EQ(world.findAllWithTag("CustomCanvas").size(), 1u);
    // Compares addresses, not texts, so an equally named scene would not pass.
    EXPECT_EQ(&first.node().scene()->name(), &world.persistentScene().name());
}

TEST_F(AdvertFixture, NoInstanceOnceTheBridgeIsGone) {
    AdEmpty& bridge = loadScene("Main_Game");
    world.destroy(&bridge.node());
    frames(1);
    // Instance must turn null with the node instead of keeping a pointer to a destroyed bridge.
    EXPECT_EQ(AdEmpty::Instance(), nullptr);
}

TEST_F(AdvertFixture, HostFailuresNeverReachTheGame) {
    // Stands for a host whose every call fails with an exception.
    struct ThrowingHost : platform::HostBridge {
        bool callMethod(std::string_view, const std::optional<std::string>&) override {
            throw std::runtime_error("no activity");
        }
    } throwing;
    AdEmpty& bridge = loadScene("Main_Game");
    // Installed after the scene has loaded, so only the calls below meet the failing host. It is a
    // local object, so it must be replaced before the test ends.
    platform::setCurrentHost(&throwing);
    EXPECT_NO_THROW(bridge.ADShowChaPing());
    EXPECT_NO_THROW(bridge.ADShowReward("Reward"));
    EXPECT_FALSE(platform::callHost("ADShowChaPing"));
    // Having no host counts as a failed call too: callHost returns false, just as it does when the
    // host throws.
    platform::setCurrentHost(nullptr);
    EXPECT_NO_THROW(AdEmpty::ADShowKaiPing_Static());
    EXPECT_FALSE(platform::callHost("ADShowKaiPing"));
}

TEST_F(AdvertFixture, OldAdvertManagersKeepOneCopyAndDoNothing) {
    auto make = [this] {
        engine::Node* n = world.createNode("AdMob");
        n->addComponent<adMobManager>();
        // A weak handle turns false once its node is destroyed, which is how the checks below tell
        // the survivor from the removed copy.
        return engine::Weak<engine::Node>(n);
    };
    auto first = make();
    auto second = make();
    frames(1);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // Stays null even though one copy lives on, so this pointer cannot be used to find the
    // survivor.
    EXPECT_EQ(adMobManager::myAdmobInstance, nullptr);
}
