#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The player's game service (sign-in and achievements). Every callback runs later, never
// inside the call that asked for it: a service queues it and runs it from pump(), which the
// app calls once per frame on the main thread. Game code finds the service through
// world.services().get<platform::GameService>(); register it under this base type.
class GameService {
public:
    // success = the request reached the service and it accepted it.
    using Completion = std::function<void(bool success)>;

    virtual ~GameService() = default;

    // Signs the local user in; done runs later with the outcome, failed or not.
    virtual void signIn(Completion done) = 0;
    virtual bool isSignedIn() const = 0;
    // The signed-in user's name; empty while nobody is signed in.
    virtual std::string userName() const = 0;
    // Reports progress of one achievement; percent 0 … 100 (the game only sends 100).
    // done runs later with the outcome.
    virtual void reportProgress(std::string_view achievementId, double percent, Completion done) = 0;

    // Runs the callbacks of finished requests, in the order the requests were made.
    // Main thread only; once per frame.
    virtual void pump() = 0;
};

}  // namespace platform
