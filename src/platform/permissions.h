#pragma once

#include <functional>

namespace platform {

// The runtime permissions the game asks the player for (on a phone, WRITE_EXTERNAL_STORAGE
// and CALL_PHONE).
enum class RuntimePermission {
    writeExternalStorage,
    callPhone,
};

// How the player answered a permission request.
enum class PermissionAnswer {
    allowed,
    denied,
    deniedNeverAskAgain,  // denied with "never ask again" ticked; the system stops asking
};

// The device's runtime permissions. Answers run later, never inside the call that asked:
// a service queues them and runs them from pump(), which the app calls once per frame on the
// main thread. Game code finds the service through world.services().get<platform::Permissions>();
// register it under this base type.
class Permissions {
public:
    // Exactly one of them runs per request; an empty one is skipped.
    struct Answers {
        std::function<void()> onAllow;
        std::function<void()> onDeny;
        std::function<void()> onDenyAndNeverAskAgain;
    };

    virtual ~Permissions() = default;

    // False on a platform without runtime permissions (a desktop): there is nothing to ask
    // the player, so no permission prompt is shown.
    virtual bool asksThePlayer() const { return true; }
    virtual bool isPermitted(RuntimePermission permission) const = 0;
    // Asks the player; the answer runs later (see pump). An allowed permission reads as
    // permitted by the time its answer runs.
    virtual void request(RuntimePermission permission, Answers answers) = 0;

    // Runs the answers of finished requests, in the order the requests were made.
    virtual void pump() = 0;
};

// Runs the answer that matches; empty answers are skipped.
void runAnswer(const Permissions::Answers& answers, PermissionAnswer answer);

}  // namespace platform
