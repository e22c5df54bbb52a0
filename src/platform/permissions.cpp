/*
 * Picks the one callback that matches the player's answer and runs it at once, in the caller's
 * thread.
 */
#include "platform/permissions.h"

namespace platform {

void runAnswer(const Permissions::Answers& answers, PermissionAnswer answer) {
    const std::function<void()>* call = nullptr;
    switch (answer) {
        case PermissionAnswer::allowed:
            call = &answers.onAllow;
            break;
        case PermissionAnswer::denied:
            call = &answers.onDeny;
            break;
        case PermissionAnswer::deniedNeverAskAgain:
            call = &answers.onDenyAndNeverAskAgain;
            break;
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (call && *call) (*call)();
}

}  // namespace platform
