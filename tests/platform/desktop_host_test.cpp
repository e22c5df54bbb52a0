/*
 * Checks how DesktopHost handles calls made by method name. An advert starts with callMethod and
 * ends when advance() uses up its time or closeAdvert() cuts it short; a rewarded one may then
 * leave an answer in the HostInbox. Quit and page requests go out through the onQuit and openPage
 * callbacks instead. The last test goes through callHost, which uses whichever host setCurrentHost
 * was given.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_host.h"

using platform::DesktopHost;
using platform::HostInbox;
using platform::RewardPolicy;

namespace {

// The other settings, advert lengths included, keep their defaults.
platform::DesktopHostDef withPolicy(RewardPolicy policy) {
    platform::DesktopHostDef def;
    def.policy = policy;
    return def;
}

// Taking the calls empties the inbox, so a later inbox.empty() speaks only of what arrived since.
std::vector<std::optional<std::string>> answers(HostInbox& inbox) {
    std::vector<std::optional<std::string>> out;
    for (const auto& call : inbox.takeAll()) {
        EXPECT_EQ(call.target, "AdEmpty");
        EXPECT_EQ(call.operation, "ReceiveRewardFromAndroid");
        out.push_back(call.argument);
    }
    return out;
}

}  // namespace

TEST(DesktopHost, PolicyNamesFromTheCommandLine) {
    EXPECT_EQ(platform::parseRewardPolicy("reward"), RewardPolicy::Reward);
    EXPECT_EQ(platform::parseRewardPolicy("fail"), RewardPolicy::Fail);
    EXPECT_EQ(platform::parseRewardPolicy("none"), RewardPolicy::None);
    // Names must match exactly, including case and trailing spaces. The result is an optional, so
    // this checks that no policy came back at all.
    for (const char* bad : {"Reward", "", "yes", "reward "}) EXPECT_FALSE(platform::parseRewardPolicy(bad)) << bad;
}

TEST(DesktopHost, RewardedAdvertAnswersByPolicyWhenItEnds) {
    struct Case {
        RewardPolicy policy;
        std::vector<std::optional<std::string>> answered;
    };
    // None expects an empty list: no call arrives, which is not the same as a call that reports
    // failure.
    const std::vector<Case> cases = {
        {RewardPolicy::Reward, {std::string("Reward")}},
        {RewardPolicy::Fail, {std::string(DesktopHost::kFailureAnswer)}},
        {RewardPolicy::None, {}},
    };
    for (const Case& c : cases) {
        HostInbox inbox;
        DesktopHost host(withPolicy(c.policy), inbox);
        ASSERT_TRUE(host.callMethod("ADShowReward", std::string("Reward")));
        // Stopping 0.1 s short of the configured length shows that the answer waits for the end;
        // the next step of 0.1 s completes it.
        host.advance(host.def().rewardedSeconds - 0.1f);
        EXPECT_TRUE(inbox.empty()) << "still playing";
        host.advance(0.1f);
        EXPECT_FALSE(host.advert().has_value());
        EXPECT_EQ(answers(inbox), c.answered) << platform::rewardPolicyName(c.policy);
        host.advance(10.0f);
        EXPECT_TRUE(inbox.empty()) << "one answer per advert";
    }
    EXPECT_NE(DesktopHost::kFailureAnswer.find("fail"), std::string_view::npos);
}

TEST(DesktopHost, ClosingEarlyAnswersAFailureAndInterstitialsAnswerNothing) {
    HostInbox inbox;
    DesktopHost host(withPolicy(RewardPolicy::Reward), inbox);
    host.callMethod("ADShowReward", std::string("Reward"));
    // The policy is Reward, so the failure can only come from closing the advert before its time
    // is up.
    host.advance(0.5f);
    host.closeAdvert();
    EXPECT_EQ(answers(inbox), (std::vector<std::optional<std::string>>{std::string(DesktopHost::kFailureAnswer)}));

    // One host shows all three in turn, so each must have ended before the next begins. The inbox
    // was emptied above, and the check after the loop therefore covers all of them.
    for (const char* interstitial : {"ADShowChaPing", "ADShowNative", "ADShowKaiPing"}) {
        ASSERT_TRUE(host.callMethod(interstitial, std::nullopt));
        ASSERT_TRUE(host.advert().has_value());
        EXPECT_EQ(host.advert()->kind, DesktopHost::Advert::Kind::Interstitial);
        host.advance(host.def().interstitialSeconds);
        EXPECT_FALSE(host.advert().has_value()) << interstitial;
    }
    EXPECT_TRUE(inbox.empty());
}

TEST(DesktopHost, QuitBannerAndUnknownMethods) {
    HostInbox inbox;
    DesktopHost host(withPolicy(RewardPolicy::Reward), inbox);
    int quits = 0;
    host.onQuit = [&quits] { ++quits; };
    EXPECT_TRUE(host.callMethod("ADShowQuit", std::nullopt));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(host.callMethod("ADShowBanner", std::nullopt));
    EXPECT_TRUE(host.bannerShown());
    EXPECT_TRUE(host.callMethod("DisableShowBanner", std::nullopt));
    EXPECT_FALSE(host.bannerShown());
    EXPECT_FALSE(host.callMethod("ADShowSomething", std::nullopt));
    EXPECT_FALSE(host.callMethod("adshowquit", std::nullopt));
    EXPECT_EQ(quits, 1);
    // Only accepted names are recorded, in call order; the unknown name and the lower-case
    // spelling leave no entry.
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"ADShowQuit", "ADShowBanner", "DisableShowBanner"}));
}

TEST(DesktopHost, PagesOpenOnlyForWebAddresses) {
    struct Case {
        std::string page;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"https://games.example.com/more", true},
        {"HTTP://example.com", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"ftp://example.com", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        HostInbox inbox;
        platform::DesktopHostDef def;
        def.privacyPage = c.page;
        DesktopHost host(def, inbox);
        std::vector<std::string> opened;
        host.openPage = [&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The method is known, so the call succeeds even when the address is refused. Whether a
        // page opened shows only in the openPage callback, while pagesAsked keeps the address in
        // both cases, even an empty one.
        EXPECT_TRUE(host.callMethod("YinSiZhengCe", std::nullopt));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.page;
        EXPECT_EQ(host.pagesAsked(), std::vector<std::string>{c.page});
    }
}

TEST(DesktopHost, CallsThroughTheCurrentHostNeverRaise) {
    struct Throwing : platform::HostBridge {
        // An int is not a std::exception, so callHost has to catch every type to turn this into
        // false.
        bool callMethod(std::string_view, const std::optional<std::string>&) override { throw 42; }
    } throwing;
    HostInbox inbox;
    DesktopHost desktop(platform::DesktopHostDef{}, inbox);

    platform::setCurrentHost(nullptr);
    EXPECT_FALSE(platform::callHost("ADShowChaPing"));
    platform::setCurrentHost(&throwing);
    EXPECT_FALSE(platform::callHost("ADShowChaPing"));
    platform::setCurrentHost(&desktop);
    EXPECT_TRUE(platform::callHost("ADShowReward", std::string("Reward")));
    // Here false is the desktop host's own answer to an unknown name, passed on by callHost.
    EXPECT_FALSE(platform::callHost("NoSuchMethod"));
    // Both hosts are locals of this test, so the current host must be cleared before they go, or
    // it would point at a dead object.
    platform::setCurrentHost(nullptr);
}
