#pragma once

#include "platform/callback_queue.h"
#include "platform/permissions.h"

namespace platform {

// A desktop has no runtime permissions to withhold: every permission is granted, and a
// request (which the game only makes for a missing permission) is answered "allowed".
class DesktopPermissions final : public Permissions {
public:
    bool asksThePlayer() const override { return false; }
    bool isPermitted(RuntimePermission) const override { return true; }
    void request(RuntimePermission permission, Answers answers) override;
    void pump() override { pending_.runDue(); }

private:
    CallbackQueue pending_;
};

}  // namespace platform
