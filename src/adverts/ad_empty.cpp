/*
 * Passes advert requests to the host by method name and turns the host's answers back into game
 * callbacks. A rewarded advert runs from ShowRewardPanel, through the dialog's Yes button when
 * text is given, to requestReward, and ends in ReceiveRewardFromAndroid, which runs one of the two
 * stored callbacks and restores the time scale. The host's own calls enter by name through
 * receiveHostCall. One bridge survives scene loads, and the store build it holds decides which
 * kind of advert some requests become. The callbacks must be stored before a request is sent,
 * because a refusing host is answered within the same call.
 */
#include "adverts/ad_empty.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_catalog.h"
#include "engine/world.h"
#include "platform/host_bridge.h"

namespace {

// The surviving instance; a handle so that it reads null once the bridge is destroyed.
engine::Weak<AdEmpty> g_instance;

// Both paths start at the bridge's own node. showDialog wakes the canvas and the dialog's direct
// parent, which covers the three levels here; a deeper path would leave a hidden node in between.
constexpr std::string_view kLoopDialogPath = "CustomCanvas/Panel/LoopDialog";
constexpr std::string_view kRewardDialogPath = "CustomCanvas/Panel/RewardDialog";

// Drops callHost's result, so these requests pass silently when the host does not take them.
// requestReward calls the host directly because it needs that result.
void callActivity(std::string_view method, const std::optional<std::string>& argument = std::nullopt) {
    platform::callHost(method, argument);
}

}  // namespace

// Static, so it is shared by all instances and outlives them. Until the host sends ChangePlatform,
// ADShowNative(false) therefore only logs, and ADShowChaPing asks for its own kind of advert.
AdEmpty::platformName AdEmpty::plateform = AdEmpty::platformName::VIVO;

AdEmpty* AdEmpty::Instance() {
    // A bridge already being destroyed counts as none, so a new one can take over in awake()
    // before the old one is gone.
    AdEmpty* instance = g_instance.get();
    return instance && !instance->destroying() ? instance : nullptr;
}

// Outward calls.

void AdEmpty::ADShowKaiPing() { ADShowKaiPing_Static(); }
void AdEmpty::ADShowBanner() { ADShowBanner_Static(); }

// Does not set rewardRequested_, so a failure answer to this request does not by itself run
// onRewardFailed.
void AdEmpty::ADShowReward(const std::string& award) {
    engine::log::info("ADShowReward:", award);
    callActivity("ADShowReward", award);
}

void AdEmpty::ADShowNative(bool apply) {
    // apply overrides the platform check: ShowLoopDialog passes true and gets a native advert on
    // every build, while false gets one on MI alone.
    if (plateform == platformName::MI || apply) {
        ADShowNative_Static();
    } else {
        engine::log::info("非小米平台，原生已禁用");
    }
}

void AdEmpty::ADShowNative_IntervalTime() { ADShowNative_IntervalTime_Static(); }
void AdEmpty::ADShowNative_IntervalNumber() { ADShowNative_IntervalNumber_Static(); }

void AdEmpty::ADShowChaPing() {
    if (plateform == platformName::OPPO) {
        engine::log::info("OPPO平台插屏自动转化为原生");
        // Calls the static method directly, since ADShowNative(false) would refuse on OPPO.
        ADShowNative_Static();
    } else {
        ADShowChaPing_Static();
    }
}

void AdEmpty::ADShowQuit() { ADShowQuit_Static(); }
void AdEmpty::ADShowMoreExciting() { ADShowMoreExciting_Static(); }
void AdEmpty::ADShowMobileType() { ADShowMobileType_Static(); }
void AdEmpty::YinSiZhengCe() { YinSiZhengCe_Static(); }

void AdEmpty::Btn_DisableShowBanner() {
    engine::log::info("DisableShowBanner");
    callActivity("DisableShowBanner");
}

void AdEmpty::Btn_EnableShowBanner() {
    engine::log::info("EnableShowBanner");
    callActivity("EnableShowBanner");
}

void AdEmpty::Btn_CloseNativeAd() {
    engine::log::info("CloseNativeAd");
    // The host's name for this operation differs from the one logged; the string passed here is
    // what the host sees.
    callActivity("DestroyNativeAd");
}

void AdEmpty::ADShowKaiPing_Static() {
    engine::log::info("ADShowKaiPing");
    callActivity("ADShowKaiPing");
}

void AdEmpty::ADShowBanner_Static() {
    engine::log::info("ADShowBanner");
    callActivity("ADShowBanner");
}

void AdEmpty::ADShowNative_Static() {
    engine::log::info("ADShowNative");
    callActivity("ADShowNative");
}

void AdEmpty::ADShowNative_IntervalTime_Static() {
    engine::log::info("ADShowNative_IntervalTime");
    callActivity("ADShowNative_IntervalTime");
}

void AdEmpty::ADShowNative_IntervalNumber_Static() {
    engine::log::info("ADShowNative_IntervalNumber");
    callActivity("ADShowNative_IntervalNumber");
}

void AdEmpty::ADShowChaPing_Static() {
    engine::log::info("ADShowChaPing");
    callActivity("ADShowChaPing");
}

void AdEmpty::ADShowQuit_Static() { callActivity("ADShowQuit"); }

void AdEmpty::ADShowMoreExciting_Static() {
    engine::log::info("ADShowMoreExciting");
    callActivity("MoreExciting");
}

void AdEmpty::ADShowMobileType_Static() {
    engine::log::info("ADShowMobileType");
    callActivity("ADShowMobileType");
}

void AdEmpty::YinSiZhengCe_Static() {
    engine::log::info("YinSiZhengCe");
    callActivity("YinSiZhengCe");
}

// Rewards.

void AdEmpty::ShowRewardPanel(const std::string& dialog, std::function<void()> action,
                              std::function<void()> failed) {
    // Replaces the previous caller's failure callback at once, even when the dialog is still
    // waiting for a press.
    onRewardFailed = std::move(failed);
    if (dialog.empty()) {
        // Stored before the request: if callHost returns false, the answer arrives inside
        // requestReward and takes the callbacks from these members.
        onReward = std::move(action);
        requestReward();
        return;
    }
    engine::Node* panel = findRewardDialog();
    if (panel) {
        if (engine::Node* textNode = panel->find("Text_Dialog"))
            if (auto* text = textNode->getComponent<engine::Text>()) {
                // The dialog string may be a catalogue id or plain text. An id the catalogue knows
                // is set as an id; anything else, or a missing catalogue, shows the string as it
                // stands.
                const auto* texts = world().services().get<engine::TextCatalog>();
                if (texts && texts->has(dialog))
                    text->setTextId(dialog);
                else
                    text->setText(dialog);
            }
        showDialog(panel);
    }
    onReward = std::move(action);
}

void AdEmpty::ShowRewardPanel(const std::string& dialog) {
    // With an empty dialog this call has already sent the request, which is why the one below is
    // skipped then; otherwise the host would be asked twice.
    ShowRewardPanel(dialog, [] {});
    // Asked for by the host: the advert starts at once, the dialog only tells the player why.
    if (!dialog.empty()) requestReward();
}

void AdEmpty::requestReward() {
    // Set before the host is called, since an immediate failure answer runs onRewardFailed only
    // while this flag is true.
    rewardRequested_ = true;
    engine::log::info("ADShowReward:Reward");
    // No host, or one without rewarded adverts: nothing will ever answer, so it failed.
    if (!platform::callHost("ADShowReward", std::string("Reward")))
        ReceiveRewardFromAndroid(std::string(kUnavailableAnswer));
}

void AdEmpty::ReceiveRewardFromAndroid(const std::optional<std::string>& rewardIndex) {
    // Both cleared before running, so that a second answer, even one the reward itself
    // triggers, cannot pay again; any answer ends the request.
    auto reward = std::move(onReward);
    auto failed = std::move(onRewardFailed);
    // A moved-from std::function has an unspecified value, so both members are emptied explicitly.
    onReward = nullptr;
    onRewardFailed = nullptr;
    const bool wasRequested = rewardRequested_;
    rewardRequested_ = false;
    // An answer without a value compares unequal to the text, so it takes the failure branch like
    // any other word.
    if (rewardIndex == "Reward") {
        if (reward) reward();
    } else if (wasRequested && failed) {
        engine::log::info("Rewarded advert failed: ", rewardIndex.value_or(""));
        failed();
    }
    // Runs after the callbacks and for every answer, undoing the pause set by the Yes handlers. A
    // time scale chosen inside a callback is overwritten here.
    world().time().timeScale = 1.0f;
}

void AdEmpty::rewardDialogYes() {
    // The pause must come before requestReward. A refused request is answered inside that call and
    // sets the scale back to 1; pausing afterwards would leave the game frozen.
    world().time().timeScale = 0.0f;
    if (engine::Node* dialog = rewardDialog.get()) dialog->setActive(false);
    requestReward();
}

void AdEmpty::rewardDialogNo() {
    if (engine::Node* dialog = rewardDialog.get()) dialog->setActive(false);
    ADShowChaPing();
}

// The loop dialog.

void AdEmpty::ShowLoopDialog() {
    if (world().activeScene().buildIndex() == 0) return;
    ADShowNative(true);
    if (engine::Node* dialog = findLoopDialog()) showDialog(dialog);
}

void AdEmpty::loopDialogYes() {
    world().time().timeScale = 0.0f;
    if (engine::Node* dialog = loopDialog.get()) dialog->setActive(false);
    // This advert pays nothing: the empty callbacks replace any left by an earlier reward dialog,
    // so the answer only resumes time.
    onReward = [] {};
    onRewardFailed = nullptr;
    requestReward();
}

void AdEmpty::loopDialogNo() {
    if (engine::Node* dialog = loopDialog.get()) dialog->setActive(false);
    ADShowChaPing();
}

// The store build.

void AdEmpty::ChangePlatform(const std::optional<std::string>& index) {
    // "1" selects MI and "2" VIVO; any other value, such as "3" or no argument at all, selects
    // OPPO.
    if (index == "1")
        plateform = platformName::MI;
    else if (index == "2")
        plateform = platformName::VIVO;
    else
        plateform = platformName::OPPO;
}

// Returns whether the operation's name is known, not whether it had an effect: ShowLoopDialog in
// scene 0 does nothing and still yields true.
bool AdEmpty::receiveHostCall(std::string_view operation, const std::optional<std::string>& argument) {
    if (operation == "ChangePlatform") {
        ChangePlatform(argument);
    } else if (operation == "ReceiveRewardFromAndroid") {
        ReceiveRewardFromAndroid(argument);
    } else if (operation == "ShowLoopDialog") {
        ShowLoopDialog();
    } else if (operation == "ShowRewardPanel") {
        ShowRewardPanel(argument.value_or(std::string{}));
    } else {
        return false;
    }
    return true;
}

// Dialog lookup.

engine::Node* AdEmpty::findLoopDialog() {
    return findDialog(loopDialog, kLoopDialogPath, &AdEmpty::loopDialogNo, &AdEmpty::loopDialogYes);
}

engine::Node* AdEmpty::findRewardDialog() {
    return findDialog(rewardDialog, kRewardDialogPath, &AdEmpty::rewardDialogNo, &AdEmpty::rewardDialogYes);
}

engine::Node* AdEmpty::findDialog(engine::Weak<engine::Node>& cache, std::string_view path, void (AdEmpty::*onNo)(),
                                  void (AdEmpty::*onYes)()) {
    // The handle reads null once its node is destroyed, so the next call looks the dialog up again
    // and connects the new node's buttons.
    if (engine::Node* cached = cache.get()) return cached;
    findCanvas();
    engine::Node* dialog = node().find(path);
    if (!dialog) {
        engine::log::warning("AdEmpty: no dialog at ", path);
        return nullptr;
    }
    // Connected only here, once per dialog node, so a press never answers twice.
    engine::Weak<AdEmpty> self(this);
    auto connect = [&](std::string_view name, void (AdEmpty::*handler)()) {
        engine::Node* buttonNode = dialog->find(name);
        auto* button = buttonNode ? buttonNode->getComponent<engine::Button>() : nullptr;
        // A missing button is only logged; the dialog is still cached and shown, with the other
        // button working.
        if (!button) {
            engine::log::warning("AdEmpty: dialog ", path, " has no button ", name);
            return;
        }
        // Captures a weak handle rather than this, so a press that comes after the bridge is
        // destroyed does nothing.
        button->onClick.add([self, handler] {
            if (AdEmpty* bridge = self.get()) (bridge->*handler)();
        });
    };
    connect("Button_No", onNo);
    connect("Button_Yes", onYes);
    cache.reset(dialog);
    return dialog;
}

engine::Node* AdEmpty::findCanvas() {
    if (engine::Node* cached = canvas.get()) return cached;
    engine::Node* found = node().find("CustomCanvas");
    // The bridge's own child wins over a tagged node elsewhere in the world. If neither exists the
    // cache stays null and the next call searches again.
    if (!found) found = world().findWithTag("CustomCanvas");
    canvas.reset(found);
    return found;
}

void AdEmpty::showDialog(engine::Node* dialog) {
    // A dialog under a hidden canvas would wait for an answer nobody can see.
    if (engine::Node* root = findCanvas(); root && !root->activeSelf()) root->setActive(true);
    if (engine::Node* panel = dialog->parent(); panel && !panel->activeSelf()) panel->setActive(true);
    dialog->setActive(true);
}

// Lifecycle.

void AdEmpty::awake() {
    engine::log::info("awake()...");
    if (AdEmpty* other = Instance(); other && other != this) {
        engine::log::info("销毁自身");
        // Destroys the duplicate's whole node and returns before the handle is touched, so the
        // first bridge stays the registered one.
        world().destroy(&node());
        return;
    }
    engine::log::info("赋值自身instance");
    g_instance.reset(this);
    world().dontDestroyOnLoad(&node());
}

void AdEmpty::start() {
    // Shipped builds keep the debug log quiet; --verbose overrides this in the engine.
    engine::log::setEnabled(false);
}

void AdEmpty::onDestroy() {
    // A duplicate is destroyed too, and must not clear the handle that points to the surviving
    // bridge.
    if (g_instance.get() == this) g_instance.reset();
}
