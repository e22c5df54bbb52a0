/*
 * Turns the bridge calls a game makes by name into desktop state: a timed advert, a banner flag, a
 * quit request or a web page. advert_ holds at most one advert, which ends by time in advance() or
 * by hand in closeAdvert(). For a rewarded advert both ways lead to answerReward(), which posts to
 * the inbox instead of calling the game directly.
 */
#include "platform/desktop_host.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

constexpr std::array<std::string_view, 5> kInterstitials = {"ADShowKaiPing", "ADShowChaPing", "ADShowNative",
                                                            "ADShowNative_IntervalTime", "ADShowNative_IntervalNumber"};

bool isInterstitial(std::string_view method) {
    return std::find(kInterstitials.begin(), kInterstitials.end(), method) != kInterstitials.end();
}


}  // namespace

std::optional<RewardPolicy> parseRewardPolicy(std::string_view text) {
    if (text == "reward") return RewardPolicy::Reward;
    if (text == "fail") return RewardPolicy::Fail;
    if (text == "none") return RewardPolicy::None;
    return std::nullopt;
}

std::string_view rewardPolicyName(RewardPolicy policy) {
    switch (policy) {
        case RewardPolicy::Reward:
            return "reward";
        case RewardPolicy::Fail:
            return "fail";
        case RewardPolicy::None:
            return "none";
    }
    // Reached only by a value outside the three enumerators.
    return "reward";
}


DesktopHost::DesktopHost(DesktopHostDef def, HostInbox& inbox) : def_(std::move(def)), inbox_(inbox) {}

// Returns true for a name it knows, even when the call changes nothing; an unknown name returns
// false and is not added to calls_.
bool DesktopHost::callMethod(std::string_view method, const std::optional<std::string>& /*argument*/) {
    if (isInterstitial(method)) {
        advert_ = Advert{Advert::Kind::Interstitial, std::string(method), 0.0f, def_.interstitialSeconds};
    } else if (method == "ADShowReward") {
        advert_ = Advert{Advert::Kind::Rewarded, std::string(method), 0.0f, def_.rewardedSeconds};
    } else if (method == "ADShowBanner" || method == "EnableShowBanner") {
        bannerShown_ = true;
    } else if (method == "DisableShowBanner") {
        bannerShown_ = false;
    } else if (method == "DestroyNativeAd") {
        // The prefix covers ADShowNative and its two interval variants; an advert opened by
        // another call stays up.
        if (advert_ && advert_->method.starts_with("ADShowNative")) advert_.reset();
    } else if (method == "ADShowQuit") {
        if (onQuit) onQuit();
    } else if (method == "MoreExciting") {
        showPage(def_.moreGamesPage);
    } else if (method == "YinSiZhengCe") {
        showPage(def_.privacyPage);
    } else if (method == "ADShowMobileType") {
        // A desktop is no store build; the game keeps the one it has.
    } else {
        return false;
    }
    calls_.emplace_back(method);
    return true;
}

// A rewarded advert of 3.0 seconds advanced twice by 1.5 ends on the second call, as reaching the
// duration is enough. Steps of zero or less are ignored, and time beyond the end is dropped.
void DesktopHost::advance(float unscaledSeconds) {
    if (!advert_ || unscaledSeconds <= 0.0f) return;
    advert_->elapsed += unscaledSeconds;
    if (advert_->elapsed < advert_->duration) return;
    // Copied before the reset destroys it, so the advert is already gone when its answer is
    // posted.
    const Advert ended = *advert_;
    advert_.reset();
    if (ended.kind == Advert::Kind::Rewarded)
        answerReward(def_.policy == RewardPolicy::Reward ? std::string_view("Reward") : kFailureAnswer);
}

void DesktopHost::closeAdvert() {
    if (!advert_) return;
    const Advert closed = *advert_;
    advert_.reset();
    // Closing early answers a failure even under the Reward policy.
    if (closed.kind == Advert::Kind::Rewarded) answerReward(kFailureAnswer);
}

void DesktopHost::answerReward(std::string_view answer) {
    // Checked here for both callers: under None the advert still ends, but nothing is posted.
    if (def_.policy == RewardPolicy::None) return;
    inbox_.post(HostCall{def_.bridgeNode, "ReceiveRewardFromAndroid", std::string(answer)});
}

void DesktopHost::showPage(const std::string& url) {
    // Recorded before the checks, so a page that is not opened is listed too.
    pagesAsked_.push_back(url);
    // openPage is tested first because calling an empty std::function throws.
    if (openPage && isWebAddress(url)) openPage(url);
}

}  // namespace platform
