#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "adverts/host_receiver.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
}

// The game's one bridge to the advert host. Outward it calls host methods by name; inward the
// host calls ChangePlatform, ReceiveRewardFromAndroid, ShowLoopDialog and ShowRewardPanel on
// its node (see HostDispatcher). It owns a reward dialog and a loop dialog under
// "CustomCanvas/Panel", pauses the game while a rewarded advert plays, and survives scene
// loads as a single instance.
class AdEmpty : public engine::Component, public adverts::HostReceiver {
public:
    // The store build the host runs in; it decides how interstitials and natives are shown.
    enum class platformName { VIVO = 0, MI = 1, OPPO = 2 };

    // The surviving bridge, or null when there is none (callers then skip the call).
    static AdEmpty* Instance();
    // The answer the bridge gives itself when no host can show a rewarded advert.
    static constexpr std::string_view kUnavailableAnswer = "fail: no rewarded advert";
    static platformName plateform;

    engine::Weak<engine::Node> loopDialog;
    engine::Weak<engine::Node> rewardDialog;
    engine::Weak<engine::Node> canvas;
    // The reward waiting for the outcome of a rewarded advert; at most one.
    std::function<void()> onReward;
    // What runs instead when that advert fails or no advert can be shown (the "no video"
    // panel); cleared with onReward by the answer.
    std::function<void()> onRewardFailed;

    // A rewarded advert was asked of the host and its answer has not come yet.
    bool rewardPending() const { return rewardRequested_; }

    // Outward calls.
    void ADShowKaiPing();
    void ADShowBanner();
    void ADShowReward(const std::string& award);
    void ADShowNative(bool apply);
    void ADShowNative_IntervalTime();
    void ADShowNative_IntervalNumber();
    void ADShowChaPing();
    void ADShowQuit();
    void ADShowMoreExciting();
    void ADShowMobileType();
    void YinSiZhengCe();
    void Btn_DisableShowBanner();
    void Btn_EnableShowBanner();
    void Btn_CloseNativeAd();

    // The same calls without an instance and without the store-build rules.
    static void ADShowKaiPing_Static();
    static void ADShowBanner_Static();
    static void ADShowNative_Static();
    static void ADShowNative_IntervalTime_Static();
    static void ADShowNative_IntervalNumber_Static();
    static void ADShowChaPing_Static();
    static void ADShowQuit_Static();
    static void ADShowMoreExciting_Static();
    static void ADShowMobileType_Static();
    static void YinSiZhengCe_Static();

    // Game-side reward request: with a text, asks the player first; with an empty text, starts
    // the rewarded advert at once. The text is an id of the text catalogue, or (a host's own
    // words) shown as it is when the catalogue has no such id. `failed` runs when the advert fails or is unavailable.
    void ShowRewardPanel(const std::string& dialog, std::function<void()> action,
                         std::function<void()> failed = {});

    // Inward operations, called by the host.
    void ChangePlatform(const std::optional<std::string>& index);
    void ReceiveRewardFromAndroid(const std::optional<std::string>& rewardIndex);
    void ShowLoopDialog();
    void ShowRewardPanel(const std::string& dialog);

    bool receiveHostCall(std::string_view operation, const std::optional<std::string>& argument) override;

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Node* findLoopDialog();
    engine::Node* findRewardDialog();
    engine::Node* findCanvas();
    engine::Node* findDialog(engine::Weak<engine::Node>& cache, std::string_view path, void (AdEmpty::*onNo)(),
                             void (AdEmpty::*onYes)());
    void showDialog(engine::Node* dialog);

    void rewardDialogNo();
    void rewardDialogYes();
    void loopDialogNo();
    void loopDialogYes();
    // Asks the host for the rewarded advert; a host that cannot show one is a failed advert.
    void requestReward();

    bool rewardRequested_ = false;
};
