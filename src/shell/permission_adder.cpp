/*
 * Runs the permission prompt as a small state machine driven by permissionAskedOnce. While the
 * flag is true update does nothing; ShowPermissions clears it, and update then checks the
 * permissions each frame and schedules the matching request by name after a short delay. The
 * players' answers change the status line alone, and progress comes from update seeing a
 * permission granted. SkipGivingPermissions ends the cycle: it sets the flag, cancels waiting
 * requests, hides the panel and stores the answer that start reads next time.
 */
#include "shell/permission_adder.h"

#include <utility>

#include "engine/log.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

// These names tie registerInvokable, invoke and cancelInvoke together, so all three must use the
// same constant or a delayed call could not be found or cancelled.
constexpr const char* kRequestES = "RequestPermissionES";
constexpr const char* kRequestCP = "RequestPermissionCP";
constexpr const char* kSkip = "SkipGivingPermissions";

}  // namespace

platform::KeyValueStore* Permission_Adder::store() const { return world().services().get<platform::KeyValueStore>(); }

platform::Permissions* Permission_Adder::permissions() const { return world().services().get<platform::Permissions>(); }

// A missing store reads as 0, the same as not asked yet, so the panel appears.
int Permission_Adder::askedValue() const {
    const platform::KeyValueStore* kv = store();
    return kv ? kv->getInt(kAskedKey) : 0;
}

// Without a service this answers true for both permissions, so update goes straight to finishing
// instead of waiting for a grant that cannot come.
bool Permission_Adder::isPermitted(platform::RuntimePermission permission) const {
    const platform::Permissions* p = permissions();
    return !p || p->isPermitted(permission);
}

void Permission_Adder::request(platform::RuntimePermission permission) {
    platform::Permissions* p = permissions();
    if (!p) return;
    // The answer may come after this component is gone.
    engine::Weak<Permission_Adder> self(this);
    // Each callback holds the weak reference by value and checks it when the answer arrives, so a
    // late answer finds nothing to call instead of a destroyed component.
    platform::Permissions::Answers answers;
    answers.onAllow = [self] {
        if (auto* a = self.get()) a->OnAllow();
    };
    answers.onDeny = [self] {
        if (auto* a = self.get()) a->OnDeny();
    };
    answers.onDenyAndNeverAskAgain = [self] {
        if (auto* a = self.get()) a->OnDenyAndNeverAskAgain();
    };
    p->request(permission, std::move(answers));
}

void Permission_Adder::showPanel(bool shown) {
    if (engine::Node* panel = permissionInterface.get()) panel->setActive(shown);
}

void Permission_Adder::setDebugText(const std::string& text) {
    if (engine::Text* t = debugText.get()) t->setText(text);
}

void Permission_Adder::awake() {
    // By name, so the panel's buttons and the scene can reach them; named delays can be cancelled.
    registerInvokable("ShowPermissions", [this] { ShowPermissions(); });
    registerInvokable(kRequestES, [this] { RequestPermissionES(); });
    registerInvokable(kRequestCP, [this] { RequestPermissionCP(); });
    registerInvokable(kSkip, [this] { SkipGivingPermissions(); });
}

// In start rather than awake, so a scene that wires the panel after adding the component is
// still seen.
void Permission_Adder::start() {
    const int asked = askedValue();
    engine::log::info("Permissions : ", asked);
    // Holds update back until the player confirms the panel through ShowPermissions.
    permissionAskedOnce = true;
    // A platform without runtime permissions has nothing to ask: the menu starts as it would
    // after an earlier answer, and nothing is recorded, since nothing was asked.
    if (const platform::Permissions* p = permissions(); p && !p->asksThePlayer()) {
        showPanel(false);
        engine::log::info("No runtime permissions on this platform; no permission prompt");
        return;
    }
    // A stored 1 is the mark SkipGivingPermissions writes; any other value brings the panel up.
    if (asked != 1) {
        showPanel(true);
    } else {
        showPanel(false);
        engine::log::info("Since permissions were already asked , turning off interface!");
    }
}

// Runs every frame while asking. Storage comes first, and the phone request is scheduled once
// storage is granted, so the player gets the questions one after the other.
void Permission_Adder::update() {
    if (permissionAskedOnce) return;
    engine::log::info("Asking Permissions!");
    showPanel(true);
    const bool storage = isPermitted(platform::RuntimePermission::writeExternalStorage);
    const bool phone = isPermitted(platform::RuntimePermission::callPhone);
    if (!storage) invoke(kRequestES, kAskDelay);
    if (storage && !phone) invoke(kRequestCP, kAskDelay);
    if (phone) {
        // Set in the same frame as the final call is scheduled, so later frames return early and
        // do not schedule it again.
        permissionAskedOnce = true;
        invoke(kSkip, kAskDelay);
    }
}

void Permission_Adder::ShowPermissions() {
    if (const platform::Permissions* p = permissions(); p && !p->asksThePlayer()) return;
    // Clearing the flag is all it takes to begin: the next update shows the panel and schedules
    // the first request.
    if (askedValue() == 0) permissionAskedOnce = false;
}

void Permission_Adder::RequestPermissionES() {
    engine::log::info("requesting WRITE_EXTERNAL permission");
    // Hides the confirm button once a request is under way, so the player cannot confirm again.
    if (engine::Button* ok = okBTN.get()) ok->node().setActive(false);
    // Checked again because the permission may have been granted during the delay since update
    // scheduled this call.
    if (isPermitted(platform::RuntimePermission::writeExternalStorage)) {
        engine::log::info("WRITE_EXTERNAL permission already added!");
        setDebugText("WRITE_EXTERNAL permission already added!");
        return;
    }
    engine::log::info("getting WRITE_EXTERNAL permission");
    request(platform::RuntimePermission::writeExternalStorage);
}

void Permission_Adder::RequestPermissionCP() {
    engine::log::info("requesting CALL_PHONE permission");
    if (isPermitted(platform::RuntimePermission::callPhone)) {
        engine::log::info("CALL_PHONE permission already added!");
        setDebugText("CALL_PHONE permission already added!");
        return;
    }
    engine::log::info("getting CALL_PHONE permission");
    request(platform::RuntimePermission::callPhone);
}

void Permission_Adder::SkipGivingPermissions() {
    engine::log::info("Removing Permissions screen!");
    // Ends asking too: otherwise the next frame would show the panel again and the requests
    // already waiting would still pop up over the menu.
    permissionAskedOnce = true;
    // Cancelling by name drops requests that update scheduled but that have not yet run.
    cancelInvoke(kRequestES);
    cancelInvoke(kRequestCP);
    showPanel(false);
    if (platform::KeyValueStore* kv = store()) {
        // Matches the 1 that start looks for, so later starts keep the panel hidden.
        kv->setInt(kAskedKey, 1);
    } else {
        engine::log::warning("Permission_Adder: no store, so the permission prompt is not recorded as done");
    }
}

void Permission_Adder::OnAllow() { setDebugText("WRITE_EXTERNAL_STORAGE is permitted NOW!!"); }

void Permission_Adder::OnDeny() { setDebugText("WRITE_EXTERNAL_STORAGE is NOT permitted..."); }

void Permission_Adder::OnDenyAndNeverAskAgain() {
    setDebugText("WRITE_EXTERNAL_STORAGE is NOT permitted and checked never ask again option");
}
