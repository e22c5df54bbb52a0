/*
 * Drives the permission prompt component frame by frame against a fake permission service and an
 * in-memory store. Menu builds the scene and wires the component to it; run then ticks the world
 * and pumps the waiting answers, so time is counted in simulated frames. Tests that confirm run
 * one frame first, call ShowPermissions, and then check the panel, the requests, the stored count
 * or the captured log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/desktop_permissions.h"
#include "platform/fake_permissions.h"
#include "platform/memory_store.h"
#include "shell/permission_adder.h"

namespace {

using platform::PermissionAnswer;
using platform::RuntimePermission;

constexpr float kFrame = 1.0f / 60.0f;
constexpr RuntimePermission kStorage = RuntimePermission::writeExternalStorage;
constexpr RuntimePermission kPhone = RuntimePermission::callPhone;

// A menu with the permission panel: the panel node holds the confirm button and the status line.
struct Menu {
    engine::World world;
    platform::MemoryStore store;
    platform::FakePermissions permissions;
    std::vector<std::string> lines;
    engine::Node* panel = nullptr;
    engine::Button* ok = nullptr;
    engine::Text* status = nullptr;
    Permission_Adder* adder = nullptr;

    explicit Menu(int asked = 0, bool withPermissions = true) {
        engine::log::setForcedOn(true);
        // The sink keeps a pointer to this Menu, so a Menu must stay where it was built and the
        // destructor has to remove the sink.
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        world.services().set<platform::KeyValueStore>(&store);
        if (withPermissions) world.services().set<platform::Permissions>(&permissions);
        // For 0 the key is left out, so a fresh install is tested with a missing entry and not a
        // stored zero.
        if (asked != 0) store.setInt("PermissionsAsked", asked);
        panel = world.createNode("PermissionPanel");
        panel->setActive(false);
        ok = world.createNode("OK", panel)->addComponent<engine::Button>();
        status = world.createNode("Status", panel)->addComponent<engine::Text>();
        adder = world.createNode("Permissions")->addComponent<Permission_Adder>();
        adder->permissionInterface = panel;
        adder->okBTN = ok;
        adder->debugText = status;
    }
    ~Menu() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }

    // Frames with the app's once-per-frame pump of the permission answers.
    void run(float seconds) {
        // Subtracting 1e-4 absorbs float rounding, so a span that is a whole number of frames
        // gives just that many ticks: kFrame gives 1 and 0.4f gives 24, not 25.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            world.tick(kFrame);
            permissions.pump();
        }
    }
    bool logged(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int asked() const { return store.getInt("PermissionsAsked"); }
};

TEST(PermissionAdder, FreshInstallShowsThePanelAndWaitsForTheConfirmButton) {
    Menu m;
    m.run(2.0f);
    EXPECT_TRUE(m.logged("Permissions : 0"));
    EXPECT_TRUE(m.panel->activeSelf());
    // The flag is already true while nothing is being asked; it turns false during a run of
    // requests and true again at its end.
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_TRUE(m.permissions.requests().empty());
    EXPECT_EQ(m.asked(), 0);
}

TEST(PermissionAdder, AsksForStorageThenPhoneAndRecordsThePromptOnceBothAreGranted) {
    Menu m;
    m.run(kFrame);
    m.adder->ShowPermissions();
    // 24 frames, still inside the half-second wait; the next 12 bring the total to 36 frames, or
    // 0.6 seconds, which is past it.
    m.run(0.4f);
    EXPECT_TRUE(m.permissions.requests().empty()) << "requests wait half a second";
    EXPECT_FALSE(m.adder->permissionAskedOnce);

    m.run(0.2f);
    ASSERT_FALSE(m.permissions.requests().empty());
    EXPECT_EQ(m.permissions.requests().front(), kStorage);
    EXPECT_FALSE(m.ok->node().activeSelf());
    EXPECT_TRUE(m.permissions.isPermitted(kStorage));
    EXPECT_TRUE(m.logged("getting WRITE_EXTERNAL permission"));
    EXPECT_TRUE(m.panel->activeSelf());

    m.run(1.5f);
    EXPECT_TRUE(m.permissions.isPermitted(kPhone));
    EXPECT_TRUE(m.logged("getting CALL_PHONE permission"));
    // Storage was requested only until its first answer came in, phone only after it.
    const auto& r = m.permissions.requests();
    // If phone was never requested this is end() and the none_of check passes on an empty range;
    // the phone count of 1 below rules that out.
    const auto firstPhone = std::find(r.begin(), r.end(), kPhone);
    EXPECT_TRUE(std::none_of(firstPhone, r.end(), [](RuntimePermission p) { return p == kStorage; }));
    EXPECT_EQ(m.permissions.requestCount(kStorage), 1u);
    EXPECT_EQ(m.permissions.requestCount(kPhone), 1u);
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_EQ(m.asked(), 1);
    EXPECT_TRUE(m.logged("Removing Permissions screen!"));
}

TEST(PermissionAdder, AlreadyGrantedEndsInTheFirstFrameWithoutARequest) {
    Menu m;
    m.permissions.setPermitted(kStorage, true);
    m.permissions.setPermitted(kPhone, true);
    m.run(kFrame);
    m.adder->ShowPermissions();
    m.run(kFrame);
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    // Asking ends in one frame, but closing the panel and saving the count still wait about half a
    // second: they have not happened after 25 frames and have after 37.
    m.run(0.4f);
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_EQ(m.asked(), 0);
    m.run(0.2f);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_EQ(m.asked(), 1);
    EXPECT_TRUE(m.permissions.requests().empty());
    EXPECT_TRUE(m.ok->node().activeSelf());
}

TEST(PermissionAdder, LaterStartsHideThePanelAndIgnoreTheConfirmButton) {
    Menu m(1);
    m.run(kFrame);
    EXPECT_TRUE(m.logged("Permissions : 1"));
    EXPECT_TRUE(m.logged("Since permissions were already asked , turning off interface!"));
    EXPECT_FALSE(m.panel->activeSelf());
    m.adder->ShowPermissions();
    m.run(1.0f);
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_TRUE(m.permissions.requests().empty());
}

TEST(PermissionAdder, ADeniedPermissionIsAskedForAgainAndShowsTheAnswer) {
    struct Case {
        PermissionAnswer answer;
        const char* text;
    };
    const Case cases[] = {
        {PermissionAnswer::denied, "WRITE_EXTERNAL_STORAGE is NOT permitted..."},
        {PermissionAnswer::deniedNeverAskAgain,
         "WRITE_EXTERNAL_STORAGE is NOT permitted and checked never ask again option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Menu m;
        m.permissions.setAnswer(kStorage, c.answer);
        m.run(kFrame);
        m.adder->ShowPermissions();
        m.run(0.6f);
        // Counted after the first request, then compared a second later: only growth is checked,
        // so the test does not fix how often the request is repeated.
        const std::size_t early = m.permissions.requestCount(kStorage);
        m.run(1.0f);
        EXPECT_GT(m.permissions.requestCount(kStorage), early);
        EXPECT_EQ(m.permissions.requestCount(kPhone), 0u);
        EXPECT_EQ(m.status->text(), c.text);
        EXPECT_FALSE(m.adder->permissionAskedOnce);
        EXPECT_TRUE(m.panel->activeSelf());
        EXPECT_EQ(m.asked(), 0);
    }
}

TEST(PermissionAdder, NeverAskAgainSticksEvenIfThePlayerWouldNowAllow) {
    Menu m;
    m.permissions.setAnswer(kStorage, PermissionAnswer::deniedNeverAskAgain);
    m.run(kFrame);
    m.adder->ShowPermissions();
    // By 0.6 seconds the refusal has been delivered, so the answer changed below tests that the
    // earlier choice is kept.
    m.run(0.6f);
    m.permissions.setAnswer(kStorage, PermissionAnswer::allowed);
    m.run(1.0f);
    EXPECT_FALSE(m.permissions.isPermitted(kStorage));
    EXPECT_FALSE(m.adder->permissionAskedOnce);
}

TEST(PermissionAdder, SkippingWhileAskingDismissesThePanelForGood) {
    Menu m;
    m.permissions.setAnswer(kStorage, PermissionAnswer::denied);
    m.run(kFrame);
    m.adder->ShowPermissions();
    // 18 frames, before the first request is due. Storage is set to be denied, so only the skip
    // can end the asking.
    m.run(0.3f);
    m.adder->SkipGivingPermissions();
    m.run(1.0f);
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_TRUE(m.permissions.requests().empty()) << "requests already waiting are dropped";
    EXPECT_EQ(m.asked(), 1);
}

TEST(PermissionAdder, AnAnswerArrivingAfterTheMenuIsGoneIsDropped) {
    Menu m;
    m.run(kFrame);
    m.adder->ShowPermissions();
    // Ticks the world without pumping, so the answer stays queued. The limit of 60 frames is twice
    // the half-second wait and keeps a failure from looping forever.
    for (int i = 0; i < 60 && m.permissions.pendingAnswers() == 0; ++i) m.world.tick(kFrame);
    ASSERT_GT(m.permissions.pendingAnswers(), 0u);
    const std::string before = m.status->text();
    m.world.destroy(&m.adder->node());
    m.world.tick(kFrame);
    m.permissions.pump();
    // The status text sits under the panel and not under the adder's node, so it is still there to
    // read after the adder is destroyed.
    EXPECT_EQ(m.status->text(), before);
}

TEST(PermissionAdder, WithoutAPermissionServiceEverythingCountsAsGranted) {
    Menu m(0, false);
    m.run(kFrame);
    m.adder->ShowPermissions();
    m.run(0.6f);
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_FALSE(m.panel->activeSelf());
    // The count is saved here, while the desktop case below leaves it at 0: a missing service
    // still goes through the prompt.
    EXPECT_EQ(m.asked(), 1);
}

// The desktop has no phone permissions: a fresh install sees no prompt, and its confirm
// operation asks nothing; nothing is recorded, since nothing was asked.
TEST(PermissionAdder, OnTheDesktopThereIsNoPromptAtAll) {
    Menu m;
    platform::DesktopPermissions desktop;
    // Takes the place of the fake registered by Menu; run goes on pumping the fake, so no desktop
    // answer would be delivered in this test.
    m.world.services().set<platform::Permissions>(&desktop);
    m.panel->setActive(true);  // the scene builds it shown
    m.run(kFrame);
    EXPECT_FALSE(m.panel->activeSelf());
    m.adder->ShowPermissions();
    m.run(1.0f);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_TRUE(m.adder->permissionAskedOnce);
    EXPECT_EQ(m.asked(), 0);
    EXPECT_FALSE(desktop.asksThePlayer());
    EXPECT_TRUE(m.permissions.asksThePlayer());  // a phone's service keeps the prompt
}

TEST(DesktopPermissions, GrantsEverythingAndAnswersRequestsLater) {
    platform::DesktopPermissions desktop;
    EXPECT_TRUE(desktop.isPermitted(kStorage));
    EXPECT_TRUE(desktop.isPermitted(kPhone));
    std::string answer;
    desktop.request(kPhone, {[&] { answer = "allow"; }, [&] { answer = "deny"; }, [&] { answer = "never"; }});
    EXPECT_EQ(answer, "") << "answers run from pump, never inside the request";
    desktop.pump();
    EXPECT_EQ(answer, "allow");
}

}  // namespace
