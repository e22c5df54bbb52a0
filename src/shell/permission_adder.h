#pragma once

#include <string>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform/permissions.h"

namespace platform {
class KeyValueStore;
}  // namespace platform

// Asks the player once per installation for the storage and phone permissions: shows the
// permission panel on the first start, asks once the panel is confirmed, keeps asking until
// both are granted, then removes the panel and records "PermissionsAsked" so later starts
// skip it. A platform whose permissions service asks nobody (the desktop's) gets no prompt
// at all. Without a permissions service every permission counts as granted; without a store
// the prompt is never recorded as done.
class Permission_Adder : public engine::Component {
public:
    static constexpr const char* kAskedKey = "PermissionsAsked";
    // Scaled seconds between deciding to ask (or to finish) and doing it.
    static constexpr float kAskDelay = 0.5f;

    // True while not asking; false while asking.
    bool permissionAskedOnce = true;
    engine::Weak<engine::Node> permissionInterface;  // the permission panel
    engine::Weak<engine::Text> debugText;            // status line on the panel
    engine::Weak<engine::Button> okBTN;              // the panel's confirm button

    void awake() override;
    void start() override;
    void update() override;

    // Bound to the panel's confirm button: starts asking unless the prompt is done.
    void ShowPermissions();
    void RequestPermissionES();
    void RequestPermissionCP();
    // Hides the panel and records the prompt as done; ends asking at once, so a skip button
    // bound to it dismisses the panel for good.
    void SkipGivingPermissions();

    void OnAllow();
    void OnDeny();
    void OnDenyAndNeverAskAgain();

private:
    platform::KeyValueStore* store() const;
    platform::Permissions* permissions() const;
    int askedValue() const;
    bool isPermitted(platform::RuntimePermission permission) const;
    void request(platform::RuntimePermission permission);
    void showPanel(bool shown);
    void setDebugText(const std::string& text);
};
