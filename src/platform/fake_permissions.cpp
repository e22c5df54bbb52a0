/*
 * Logs each request at once and settles its answer when the queue runs, from per-permission tables
 * that it also updates for later requests.
 */
#include "platform/fake_permissions.h"

#include <algorithm>
#include <utility>

namespace platform {

void FakePermissions::request(RuntimePermission permission, Answers answers) {
    requests_.push_back(permission);
    pending_.push([this, permission, answers = std::move(answers)] {
        // Decided when the player answers, so a test may change its mind before the pump.
        PermissionAnswer answer =
            at(neverAskAgain_, permission) ? PermissionAnswer::deniedNeverAskAgain : at(answers_, permission);
        // An existing grant wins over both a set answer and a remembered "never ask again".
        if (at(granted_, permission)) answer = PermissionAnswer::allowed;
        if (answer == PermissionAnswer::allowed) at(granted_, permission) = true;
        if (answer == PermissionAnswer::deniedNeverAskAgain) at(neverAskAgain_, permission) = true;
        // Runs last, so a callback that asks isPermitted() sees the new state.
        runAnswer(answers, answer);
    });
}

std::size_t FakePermissions::requestCount(RuntimePermission permission) const {
    return static_cast<std::size_t>(std::count(requests_.begin(), requests_.end(), permission));
}

}  // namespace platform
