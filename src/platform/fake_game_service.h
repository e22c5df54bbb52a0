#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/callback_queue.h"
#include "platform/game_service.h"

namespace platform {

// A game service for tests: every request is recorded and its callback waits until the test
// steps it, so a test sees exactly what runs "later". Sign-in and reports take effect when
// their callback runs, the way a remote service answers.
class FakeGameService final : public GameService {
public:
    struct Report {
        std::string id;
        double percent = 0.0;

        bool operator==(const Report&) const = default;
    };

    void signIn(Completion done) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userName() const override { return signedIn_ ? userName_ : signedOutName_; }
    void reportProgress(std::string_view achievementId, double percent, Completion done) override;
    // Runs the callbacks pending when it is called; ones they queue wait for the next pump.
    void pump() override { pending_.runDue(); }

    // Test controls.
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }
    void setUserName(std::string name) { userName_ = std::move(name); }
    // The name the service gives while nobody is signed in (usually empty).
    void setSignedOutName(std::string name) { signedOutName_ = std::move(name); }
    // Outcome of sign-ins answered from now on.
    void setSignInSucceeds(bool succeeds) { signInSucceeds_ = succeeds; }
    // Reports answered from now on fail even while signed in.
    void setReportsFail(bool fail) { reportsFail_ = fail; }

    // Runs the oldest pending callback; false when none is pending.
    bool step() { return pending_.runOne(); }
    std::size_t pendingCallbacks() const { return pending_.size(); }
    int signInRequests() const { return signInRequests_; }
    // Every progress report asked for, in order, answered or not.
    const std::vector<Report>& reports() const { return reports_; }

private:
    CallbackQueue pending_;
    std::vector<Report> reports_;
    std::string userName_ = "Tester";
    std::string signedOutName_;
    int signInRequests_ = 0;
    bool signedIn_ = false;
    bool signInSucceeds_ = true;
    bool reportsFail_ = false;
};

}  // namespace platform
