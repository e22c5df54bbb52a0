/*
 * Checks the desktop game service: sign-in, achievement reports, toasts, the record file and the
 * login names it accepts. A request's callback is answered by the next pump(), not inside the
 * call; answer() wraps those two steps, and signIn() and report() build on it. Services made in
 * one test share a record file and a notices stream, so a later one finds what an earlier one
 * wrote.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop_game_service.h"
#include "temp_dir.h"

namespace {

using platform::DesktopGameService;
using platform::GameServiceMode;

constexpr const char* kGetSetGo = "motostreet.achievement.get_set_go";

struct DesktopService : ::testing::Test {
    TempDir dir;
    std::ostringstream notices;

    std::unique_ptr<DesktopGameService> make(GameServiceMode mode, std::string login = "mei") {
        DesktopGameService::Options options;
        options.mode = mode;
        options.recordPath = dir.file("achievements.jsonl");
        options.loginName = std::move(login);
        // One title only: an id without an entry here is shown in its toast as the raw id.
        options.titles = {{kGetSetGo, "GET SET GO!"}};
        return std::make_unique<DesktopGameService>(std::move(options), notices);
    }
    // The outcome of one request, answered by the next pump.
    static std::optional<bool> answer(DesktopGameService& service, auto request) {
        // Stays empty if the callback is not run, and an empty optional equals neither true nor
        // false, so a lost answer fails the comparison in the test.
        std::optional<bool> outcome;
        // The callback refers to a local, so it must be answered before this function returns.
        request([&](bool success) { outcome = success; });
        EXPECT_FALSE(outcome.has_value()) << "answered inside the call";
        service.pump();
        return outcome;
    }
    static std::optional<bool> signIn(DesktopGameService& s) {
        return answer(s, [&](auto done) { s.signIn(done); });
    }
    static std::optional<bool> report(DesktopGameService& s, const char* id, double percent = 100.0) {
        return answer(s, [&](auto done) { s.reportProgress(id, percent, done); });
    }
    int recordLines() {
        std::istringstream in(readBytes(dir.file("achievements.jsonl")));
        int n = 0;
        for (std::string line; std::getline(in, line);) n += !line.empty();
        return n;
    }
};

TEST(LoginName, OnlyPlainLoginNamesAreAccepted) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Dots and dashes pass inside a name, as in li.wei_2-x, but not a leading dash as in -rf. The
    // last name has 33 plain characters, 26 letters and 7 digits, so its length is what is
    // refused.
    for (const Case& c : std::vector<Case>{{"mei", true},
                                           {"li.wei_2-x", true},
                                           {"", false},
                                           {"-rf", false},
                                           {"a b", false},
                                           {"mei\n", false},
                                           {"名字", false},
                                           {"../etc", false},
                                           {"abcdefghijklmnopqrstuvwxyz0123456", false}})
        EXPECT_EQ(platform::isValidLoginName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(LoginName, TheCurrentUserIsTheEffectiveUsersAccount) {
    const passwd* entry = getpwuid(geteuid());
    if (!entry || !platform::isValidLoginName(entry->pw_name)) GTEST_SKIP() << "no plain account name here";
    EXPECT_EQ(platform::currentLoginName(), entry->pw_name);
}

TEST_F(DesktopService, OnlineSignsInRecordsOnceAndToastsTheFirstCompletion) {
    auto service = make(GameServiceMode::online);
    EXPECT_EQ(service->userName(), "");
    EXPECT_EQ(signIn(*service), true);
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->userName(), "mei");

    EXPECT_EQ(report(*service, kGetSetGo), true);
    EXPECT_EQ(report(*service, kGetSetGo), true);  // a re-report is accepted, not recorded again
    EXPECT_EQ(report(*service, "motostreet.achievement.fly_high"), true);
    EXPECT_EQ(recordLines(), 2);
    using Toast = platform::DesktopGameService::Toast;
    EXPECT_EQ(service->takeToasts(),
              (std::vector<Toast>{{Toast::Kind::SignedIn, "mei"},
                                  {Toast::Kind::AchievementUnlocked, "GET SET GO!"},
                                  {Toast::Kind::AchievementUnlocked, "motostreet.achievement.fly_high"}}));
    EXPECT_TRUE(service->takeToasts().empty());

    // The next run reads what was recorded: no second toast for the same user.
    auto next = make(GameServiceMode::online);
    signIn(*next);
    // The first service is still alive here, so its records must reach the file when reported, not
    // when it is destroyed.
    EXPECT_EQ(next->progress(kGetSetGo), 100.0);
    EXPECT_EQ(report(*next, kGetSetGo), true);
    EXPECT_EQ(next->takeToasts(), (std::vector<Toast>{{Toast::Kind::SignedIn, "mei"}}));
    EXPECT_EQ(recordLines(), 2);

    // Another account on the same machine has its own achievements.
    auto other = make(GameServiceMode::online, "jun");
    signIn(*other);
    // The 100 recorded for mei is in the same file; progress is looked up per user.
    EXPECT_EQ(other->progress(kGetSetGo), 0.0);
}

TEST_F(DesktopService, OfflineFailingAndNamelessServicesRefuseWhatTheyCannotDo) {
    auto offline = make(GameServiceMode::offline);
    EXPECT_EQ(signIn(*offline), false);
    EXPECT_FALSE(offline->isSignedIn());
    EXPECT_EQ(offline->userName(), "");
    EXPECT_EQ(report(*offline, kGetSetGo), false);

    auto nameless = make(GameServiceMode::online, "");
    EXPECT_EQ(signIn(*nameless), false);

    auto signedOut = make(GameServiceMode::online);
    EXPECT_EQ(report(*signedOut, kGetSetGo), false);  // reports need a signed-in user

    auto failing = make(GameServiceMode::failing);
    EXPECT_EQ(signIn(*failing), true);
    EXPECT_EQ(failing->userName(), "mei");
    EXPECT_EQ(report(*failing, kGetSetGo), false);
    // Neither the refused reports nor the failing mode's sign-in may create the record file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("achievements.jsonl")));

    auto online = make(GameServiceMode::online);
    signIn(*online);
    EXPECT_EQ(report(*online, kGetSetGo, 120.0), false);
    // NaN compares false with every number, so a check for percent > 100 alone would let it in.
    EXPECT_EQ(report(*online, kGetSetGo, std::nan("")), false);
}

TEST_F(DesktopService, ADamagedRecordLineIsSkippedAndNamedTheRestIsKept) {
    writeBytes(dir.file("achievements.jsonl"),
               "{\"user\":\"mei\",\"id\":\"a\",\"percent\":100}\n"
               "{\"user\":\"mei\",\"id\":\"b\",\"perc\n"
               "{\"user\":\"mei\",\"id\":\"c\",\"percent\":\"100\"}\n");
    auto service = make(GameServiceMode::online);
    signIn(*service);
    EXPECT_EQ(service->progress("a"), 100.0);
    EXPECT_EQ(service->progress("b"), 0.0);
    const std::string text = notices.str();
    EXPECT_NE(text.find("achievements.jsonl: line 2:"), std::string::npos) << text;
    EXPECT_NE(text.find("achievements.jsonl: line 3:"), std::string::npos) << text;
}

TEST_F(DesktopService, AReportThatCannotBeWrittenFails) {
    // Opening a folder for writing fails for root too, where removed write permission would not
    // stop it.
    std::filesystem::create_directory(dir.file("achievements.jsonl"));  // a folder where the file should be
    auto service = make(GameServiceMode::online);
    signIn(*service);
    EXPECT_EQ(report(*service, kGetSetGo), false);
    // A report that did not reach the file is not counted in memory either.
    EXPECT_EQ(service->progress(kGetSetGo), 0.0);
    EXPECT_NE(notices.str().find("could not be written"), std::string::npos);
}

}  // namespace
