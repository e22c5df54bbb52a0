/*
 * Queues an allowed answer for each request, so callbacks run from pump(), not inside request().
 */
#include "platform/desktop_permissions.h"

#include <utility>

namespace platform {

void DesktopPermissions::request(RuntimePermission, Answers answers) {
    pending_.push([answers = std::move(answers)] { runAnswer(answers, PermissionAnswer::allowed); });
}

}  // namespace platform
