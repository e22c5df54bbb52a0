#pragma once

#include "platform/web_address.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_bridge.h"
#include "platform/host_inbox.h"

namespace platform {

// How the desktop host answers a rewarded advert: "reward" watches it to the end, "fail"
// answers a failure, "none" never answers (a host that lost the advert).
enum class RewardPolicy { Reward, Fail, None };
std::optional<RewardPolicy> parseRewardPolicy(std::string_view text);
std::string_view rewardPolicyName(RewardPolicy policy);

struct DesktopHostDef {
    RewardPolicy policy = RewardPolicy::Reward;
    // The node the host addresses its answers to.
    std::string bridgeNode = "AdEmpty";
    // Seconds of unscaled game time: how long an interstitial stays up, and how long a
    // rewarded advert plays before it answers.
    float interstitialSeconds = 1.5f;
    float rewardedSeconds = 3.0f;
    // Pages of "MoreExciting" and "YinSiZhengCe"; empty opens nothing. Only http and https.
    std::string moreGamesPage;
    std::string privacyPage;
};

// Stands in for the phone's advert side: shows adverts as timed overlays and answers the
// rewarded ones through the inbox. Time only moves through advance(), so a headless run that
// feeds it game time behaves the same every time.
class DesktopHost : public HostBridge {
public:
    // The failure text a closed or refused rewarded advert answers.
    static constexpr std::string_view kFailureAnswer = "fail: advert closed";

    struct Advert {
        enum class Kind { Interstitial, Rewarded };
        Kind kind;
        std::string method;  // the call that opened it
        float elapsed = 0.0f;
        float duration = 0.0f;
        float remaining() const { return duration > elapsed ? duration - elapsed : 0.0f; }
    };

    DesktopHost(DesktopHostDef def, HostInbox& inbox);

    // Asked to end the game ("ADShowQuit").
    std::function<void()> onQuit;
    // Opens a web page; false when it could not. Without it pages are only recorded.
    std::function<bool(const std::string& url)> openPage;

    bool callMethod(std::string_view method, const std::optional<std::string>& argument) override;
    // Its overlay is drawn over the game: the game holds its time while an advert plays.
    bool advertCoversGame() const override { return advert_.has_value(); }

    // Moves the advert on by this much unscaled time; a rewarded advert answers when it ends.
    void advance(float unscaledSeconds);
    // The player closes the advert before its end: a rewarded one answers a failure.
    void closeAdvert();

    const std::optional<Advert>& advert() const { return advert_; }
    bool bannerShown() const { return bannerShown_; }
    const DesktopHostDef& def() const { return def_; }
    // Every method called, in order, for the log and for tests.
    const std::vector<std::string>& calls() const { return calls_; }
    // Pages asked for, whether or not they could be opened.
    const std::vector<std::string>& pagesAsked() const { return pagesAsked_; }

private:
    void showPage(const std::string& url);
    void answerReward(std::string_view answer);

    DesktopHostDef def_;
    HostInbox& inbox_;
    std::optional<Advert> advert_;
    bool bannerShown_ = false;
    std::vector<std::string> calls_;
    std::vector<std::string> pagesAsked_;
};

}  // namespace platform
