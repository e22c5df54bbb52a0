#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/callback_queue.h"
#include "platform/permissions.h"

namespace platform {

// Permissions for tests: nothing is granted until a test grants it or the player "answers".
// The answer each permission gets is set by the test; answers wait until the test pumps or
// steps, so a test sees exactly what runs "later". Like a phone, once a permission was denied
// with "never ask again", every later request of it is answered that way without asking.
class FakePermissions final : public Permissions {
public:
    bool isPermitted(RuntimePermission permission) const override { return at(granted_, permission); }
    void request(RuntimePermission permission, Answers answers) override;
    // Runs the answers pending when it is called; ones their callbacks queue wait.
    void pump() override { pending_.runDue(); }

    // Test controls.
    void setPermitted(RuntimePermission permission, bool permitted) { at(granted_, permission) = permitted; }
    // How the player answers requests of this permission from now on (default: allowed).
    void setAnswer(RuntimePermission permission, PermissionAnswer answer) { at(answers_, permission) = answer; }

    // Runs the oldest pending answer; false when none is pending.
    bool step() { return pending_.runOne(); }
    std::size_t pendingAnswers() const { return pending_.size(); }
    // Every request made, in order, answered or not.
    const std::vector<RuntimePermission>& requests() const { return requests_; }
    std::size_t requestCount(RuntimePermission permission) const;

private:
    static constexpr std::size_t kCount = 2;
    template <class T>
    static T& at(std::array<T, kCount>& a, RuntimePermission p) {
        return a[static_cast<std::size_t>(p)];
    }
    template <class T>
    static const T& at(const std::array<T, kCount>& a, RuntimePermission p) {
        return a[static_cast<std::size_t>(p)];
    }

    CallbackQueue pending_;
    std::vector<RuntimePermission> requests_;
    std::array<bool, kCount> granted_{};
    std::array<PermissionAnswer, kCount> answers_{PermissionAnswer::allowed, PermissionAnswer::allowed};
    std::array<bool, kCount> neverAskAgain_{};
};

}  // namespace platform
