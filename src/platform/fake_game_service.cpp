/*
 * Counts or records requests at once but decides their outcome when the queued callback runs, so
 * settings changed in between still count.
 */
#include "platform/fake_game_service.h"

#include <utility>

namespace platform {

void FakeGameService::signIn(Completion done) {
    ++signInRequests_;
    pending_.push([this, done = std::move(done)] {
        signedIn_ = signInSucceeds_;
        if (done) done(signedIn_);
    });
}

void FakeGameService::reportProgress(std::string_view achievementId, double percent, Completion done) {
    // Copies the id, since the view may not outlive the call.
    reports_.push_back({std::string(achievementId), percent});
    pending_.push([this, done = std::move(done)] {
        const bool accepted = signedIn_ && !reportsFail_;
        if (done) done(accepted);
    });
}

}  // namespace platform
