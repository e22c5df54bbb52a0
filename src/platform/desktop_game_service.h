#pragma once

#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/callback_queue.h"
#include "platform/game_service.h"

namespace platform {

// How the desktop game service behaves; chosen by a setting so that signed-out and failing
// services can be played through by hand.
enum class GameServiceMode {
    online,   // signs in and accepts reports
    offline,  // sign-in fails, reports fail
    failing,  // signs in, but every report fails
};

// "online", "offline" or "failing"; nullopt for anything else.
std::optional<GameServiceMode> parseGameServiceMode(std::string_view text);
std::string_view gameServiceModeName(GameServiceMode mode);

// A login name fit to show and record: 1 to 32 of A-Z a-z 0-9 . _ - and not starting with '-'.
bool isValidLoginName(std::string_view name);
// The user's login name: the password database entry of the effective user, else $USER;
// empty when neither gives a valid name.
std::string currentLoginName();

// The game service on a desktop: signs the user in under their login name, keeps each user's
// achievements in a JSON-lines file (one line per progress gain:
// {"user":..,"id":..,"percent":..,"time":"YYYY-MM-DDTHH:MM:SSZ"}) and queues a short toast
// when an achievement is first completed.
class DesktopGameService final : public GameService {
public:
    struct Options {
        GameServiceMode mode = GameServiceMode::online;
        // The record file; its folder is created. Empty: achievements live in memory only.
        std::string recordPath;
        // Who signs in; empty or invalid makes sign-in fail. Usually currentLoginName().
        std::string loginName;
        // Achievement id -> title shown in its toast; an unknown id shows the id itself.
        std::map<std::string, std::string, std::less<>> titles;
    };

    // Reads the record file; unreadable lines are skipped with one line each to `notices`,
    // which must outlive the service. Failed writes are reported there too.
    explicit DesktopGameService(Options options, std::ostream& notices = std::cerr);

    void signIn(Completion done) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userName() const override { return signedIn_ ? options_.loginName : std::string(); }
    // Accepted when signed in, the mode accepts reports, percent is 0 … 100 and the gain (if
    // any) is written to the record file. Lower or equal progress is accepted and not written.
    void reportProgress(std::string_view achievementId, double percent, Completion done) override;
    void pump() override { pending_.runDue(); }

    // What a toast says: its kind and the name in it (the user's, or the achievement's
    // title); the game words it in the player's language.
    struct Toast {
        enum class Kind { SignedIn, AchievementUnlocked };
        Kind kind;
        std::string value;
        bool operator==(const Toast&) const = default;
    };
    // Toasts not yet shown, oldest first; taking them empties the queue.
    std::vector<Toast> takeToasts();
    // The signed-in user's recorded progress of an achievement, 0 when none.
    double progress(std::string_view achievementId) const;
    GameServiceMode mode() const { return options_.mode; }

private:
    bool record(const std::string& id, double percent);
    void loadRecord();
    std::string title(const std::string& id) const;

    Options options_;
    std::ostream* notices_;
    CallbackQueue pending_;
    // (user, id) -> highest percent recorded.
    std::map<std::pair<std::string, std::string>, double> progress_;
    std::deque<Toast> toasts_;
    bool signedIn_ = false;
};

}  // namespace platform
