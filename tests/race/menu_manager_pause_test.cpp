/*
 * Drives Menu_Manager inside a RaceScene and checks the effects of its calls on the world's time
 * scale, the audio listener's gain, the UI nodes, the camera effects and the key store. A test
 * sets store values and options first, calls begin() and, where the race must be running, lets the
 * countdown pass before it calls the manager. Scene time moves only through frame(), runScaled()
 * and until(), so a check right after a call sees its immediate effect, and one after a frame sees
 * what the per-frame update adds. The advert tests put a desktop host under the scene and move the
 * advert's time separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "platform/desktop_host.h"
#include "platform/host_inbox.h"
#include "race_controller_fixture.h"

namespace {

// A race past "GO!" with a silent audio system, so the listener volume can be read.
struct RunningRace {
    // Declared before the audio system, whose constructor takes the scene's world; destruction
    // runs the other way round, so the audio system goes while that world still exists.
    RaceScene scene;
    engine::AudioSystem audio;

    explicit RunningRace(RaceSceneOptions options = {}, int storedSound = 0)
        : scene(options), audio(scene.world, engine::silentAudioSystemDef()) {
        // The setting has to be in the store before begin(), because the manager applies it when
        // it is created. The value is the reverse of soundOn: 0 is on, 1 is off.
        scene.store.setInt("Last_SND", storedSound);
        scene.begin();
        // The countdown takes 3 seconds of scaled time, so 3.1 leaves the race about 0.1 s past
        // "GO!".
        scene.runScaled(3.1);
    }
    Menu_Manager& mm() { return *scene.mm; }
    float timeScale() { return scene.world.time().timeScale; }
};

TEST(Pause, TimeSlowsUnderBlurUntilResumed) {
    RunningRace race;
    Menu_Manager& mm = race.mm();
    mm.PauseGame(true);
    EXPECT_FLOAT_EQ(race.timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);
    EXPECT_TRUE(race.scene.camera->grayscale);
    EXPECT_TRUE(mm.pauseUI->activeSelf());
    EXPECT_FALSE(mm.bikeUI->activeSelf());
    EXPECT_TRUE(mm.isPaused);

    // Each frame takes away twice its own scaled time.
    float expected = 0.5f;
    // Each step multiplies the scale by the same factor, 1 - 2 * kFrame, because the frame's
    // scaled time shrinks along with the scale. The fall is therefore geometric and nears zero
    // without reaching it, which the check after the loop relies on.
    for (int f = 0; f < 120; ++f) {
        race.scene.frame();
        expected -= 2.0f * (RaceScene::kFrame * expected);
        ASSERT_NEAR(race.timeScale(), expected, 1e-5f) << "frame " << f;
    }
    EXPECT_GT(race.timeScale(), 0.0f);
    EXPECT_TRUE(race.scene.camera->blur);

    mm.PauseGame(false);
    EXPECT_FLOAT_EQ(race.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 1.0f);
    EXPECT_FALSE(race.scene.camera->grayscale);
    EXPECT_FALSE(mm.pauseUI->activeSelf());
    EXPECT_TRUE(mm.bikeUI->activeSelf());
    // Resuming restores scale, volume, greyscale and UI within the call itself; the blur is
    // checked only after one more frame has run. That frame must also leave the scale at 1 rather
    // than go on slowing it.
    race.scene.frame();
    EXPECT_FALSE(race.scene.camera->blur);
    EXPECT_FLOAT_EQ(race.timeScale(), 1.0f);
}

TEST(Pause, UnderTheResultsTheSlowDownStopsAtTheFloor) {
    RunningRace race;
    // Nobody has crossed the finish here, so the place the results read is set by hand.
    race.scene.rank->lastPlayerRank = 2;
    race.mm().ShowGameOverScreen();
    EXPECT_FLOAT_EQ(race.timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);
    EXPECT_TRUE(race.scene.camera->grayscale);
    EXPECT_FALSE(race.mm().bikeUI->activeSelf());
    // The results share the slow-down, silence and greyscale with a pause, but must not bring up
    // the pause UI.
    EXPECT_FALSE(race.mm().pauseUI->activeSelf());

    float previous = race.timeScale();
    // Ends on the first value at or below 0.1. The strict comparison inside also ends the test if
    // the scale stops falling early, so the loop can't run forever.
    while (previous > 0.1f) {
        race.scene.frame();
        ASSERT_LT(race.timeScale(), previous);
        previous = race.timeScale();
    }
    // A single frame removes only a small share of the scale: with 60 frames a second, a value
    // just above 0.1 drops to no less than about 0.0967.
    EXPECT_GT(previous, 0.09f);  // the first value at or below the floor
    race.scene.frame(30);
    EXPECT_FLOAT_EQ(race.timeScale(), previous);
    EXPECT_TRUE(race.scene.camera->blur);
}

TEST(Sound, ToggleWritesLabelAndKeyAtOnceAndTheVolumeAtResume) {
    RunningRace race;
    Menu_Manager& mm = race.mm();
    EXPECT_EQ(mm.soundStatusText->text(), "ON");
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 1.0f);

    mm.PauseGame(true);
    mm.ToggleSound();
    EXPECT_EQ(mm.soundStatusText->text(), "OFF");
    EXPECT_EQ(race.scene.store.getInt("Last_SND"), 1);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);  // paused: silent either way
    // Resuming takes the gain from the setting instead of putting back the value from before the
    // pause, which was 1 here.
    mm.PauseGame(false);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);

    mm.ToggleSound();
    EXPECT_EQ(mm.soundStatusText->text(), "ON");
    EXPECT_EQ(race.scene.store.getInt("Last_SND"), 0);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);  // not until the next resume
    mm.PauseGame(true);
    mm.PauseGame(false);
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 1.0f);
}

TEST(Sound, StoredSettingAppliesAtCreation) {
    // A stored 1 means sound off, and it has to show in the flag, the label and the gain without
    // any pause or toggle.
    RunningRace race({}, 1);
    EXPECT_FALSE(race.mm().soundOn);
    EXPECT_EQ(race.mm().soundStatusText->text(), "OFF");
    EXPECT_FLOAT_EQ(race.audio.listenerGain(), 0.0f);
}

TEST(Leaving, EveryWayOutLoadsASceneAndUpdatesPlayerDb) {
    struct Case {
        const char* operation;
        int gameLoads, menuLoads, retries;
        // For the three ways to the menu the flag starts as the opposite of what is expected, so a
        // call that never wrote it would fail. Replay starts and ends with false.
        bool showCBBefore, showCB;
    };
    for (const Case c :
         {Case{"Replay", 1, 0, 1, false, false}, Case{"Home", 0, 1, 0, true, false},
          Case{"HomePause", 0, 1, 0, false, true}, Case{"ConfimPurchasingTrialBike", 0, 1, 0, true, false}}) {
        SCOPED_TRACE(c.operation);
        // A new scene for each case, since every operation ends in a load that destroys the
        // controller.
        RaceScene scene({.levelChoice = 1, .bikeChoice = 1, .skinChoice = 1});
        scene.begin();
        scene.db->showCB = c.showCBBefore;
        std::string error;
        // Replay is the one operation here that takes an argument; the others must be called with
        // none.
        const std::optional<std::string> argument =
            c.operation == std::string("Replay") ? std::optional<std::string>("0") : std::nullopt;
        // The load happens at once outside a frame and takes the controller with it.
        ASSERT_TRUE(scene.mm->callOperation(c.operation, argument, error)) << error;
        // From here on only the scene, its counters, Player_DB and the prompter are read, because
        // scene.mm is gone after the load.
        EXPECT_EQ(scene.gameLoads, c.gameLoads);
        EXPECT_EQ(scene.menuLoads, c.menuLoads);
        EXPECT_EQ(scene.db->cbCounterRetry, c.retries);
        EXPECT_EQ(scene.db->showCB, c.showCB);
        // The choices stay for the next race.
        EXPECT_EQ(scene.db->levelChoice, 1);
        EXPECT_EQ(scene.db->bikeChoice, 1);
        EXPECT_EQ(scene.db->skinChoice, 1);
        EXPECT_EQ(scene.prompter->goDirectlyToGarage, c.operation == std::string("ConfimPurchasingTrialBike"));
    }
}

TEST(Leaving, WorksWithoutPlayerDb) {
    for (const char* operation : {"Home", "HomePause"}) {
        RaceScene scene({.withPlayerDB = false});
        scene.begin();
        std::string error;
        EXPECT_TRUE(scene.mm->callOperation(operation, std::nullopt, error)) << error;
        EXPECT_EQ(scene.menuLoads, 1) << operation;
    }
    RaceScene scene({.withPlayerDB = false});
    scene.begin();
    // Called directly, without callOperation, to show that Replay too copes with a missing
    // Player_DB.
    scene.mm->Replay(3);
    EXPECT_EQ(scene.gameLoads, 1);
}

TEST(Rescue, TimeOutOffersItOnceThenTheResults) {
    RaceScene scene({.levelChoice = 1});
    // Must be set before begin() so that the race starts with this clock. Level 1 counts down, so
    // the time-out comes 2 s after "GO!".
    scene.mm->allLevels[1].startTime = 2.0f;
    scene.begin();
    scene.runScaled(3.1);
    Menu_Manager& mm = *scene.mm;
    BikeControl& bike = scene.chosenBike();
    ASSERT_TRUE(bike.activeControl);

    // The limit is in frames: 180 of them are about 3 s, enough for the 2 s clock with some slack.
    ASSERT_TRUE(scene.until([&] { return mm.RewardedSaveScreen->activeSelf(); }, 3 * 60));
    EXPECT_FALSE(bike.activeControl);
    // The rescue screen nearly stops time instead of halving it as a pause does.
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 0.02f);
    EXPECT_FALSE(mm.gameOverScreen->activeSelf());

    scene.frame(10);  // the clock stays at zero under the rescue screen without the results
    EXPECT_FALSE(mm.gameOverScreen->activeSelf());

    // Accepting the rescue restores full speed and control, puts 15 s on the clock and moves the
    // bike back to the path.
    mm.ResumeGameRewarded();
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(scene.rank->passedTime, 15.0f);
    EXPECT_TRUE(bike.activeControl);
    EXPECT_FALSE(mm.RewardedSaveScreen->activeSelf());
    // Back one metre above the last node passed (none passed yet: the one before the start).
    EXPECT_EQ(bike.node().position(), scene.path->nodeAt(1)->position() + glm::vec3(0.0f, 1.0f, 0.0f));

    // 14.5 of the 15 s pass with about half a second left, so no results yet. The next 60 frames
    // cover the rest, and this second time-out must go straight to the results without another
    // offer.
    scene.runScaled(14.5);
    EXPECT_FALSE(mm.gameOverScreen->activeSelf());
    ASSERT_TRUE(scene.until([&] { return mm.gameOverScreen->activeSelf(); }, 60));
    EXPECT_FALSE(mm.RewardedSaveScreen->activeSelf());
    EXPECT_FALSE(mm.hasWon);
    EXPECT_EQ(mm.cpExtraTimeText->text(), "0 秒");
    EXPECT_EQ(scene.store.getInt("LV1_Stars"), 0);
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 0.5f);
}

TEST(Rescue, RefusingItShowsTheLostResults) {
    RaceScene scene({.levelChoice = 1});
    // A one-second clock reaches the rescue offer quickly; the 120-frame limit below leaves about
    // a second over.
    scene.mm->allLevels[1].startTime = 1.0f;
    scene.begin();
    scene.runScaled(3.1);
    Menu_Manager& mm = *scene.mm;
    ASSERT_TRUE(scene.until([&] { return mm.RewardedSaveScreen->activeSelf(); }, 2 * 60));

    mm.EndGameRewarded();
    EXPECT_FALSE(mm.RewardedSaveScreen->activeSelf());
    EXPECT_TRUE(mm.gameOverScreen->activeSelf());
    EXPECT_FALSE(mm.hasWon);
    EXPECT_EQ(mm.cpRemarkText->text(), "你没能及时完成比赛。");
    // A lost race pays nothing, so the balance stays at its starting zero.
    EXPECT_EQ(scene.store.getInt("PL_Money"), 0);
}

TEST(TrialPrompt, ShownAndHiddenOnRequest) {
    RaceScene scene;
    scene.begin();
    scene.mm->ShowTrialBikePromptWindow(true);
    EXPECT_TRUE(scene.mm->trialBikePurchasePrompt->activeSelf());
    scene.mm->ShowTrialBikePromptWindow(false);
    EXPECT_FALSE(scene.mm->trialBikePurchasePrompt->activeSelf());
}

TEST(Operations, CalledByNameWithStrictArguments) {
    RaceScene scene;
    scene.begin();
    scene.runScaled(3.1);
    Menu_Manager& mm = *scene.mm;
    std::string error;

    EXPECT_TRUE(mm.callOperation("PauseGame", "true", error)) << error;
    EXPECT_TRUE(mm.isPaused);
    EXPECT_TRUE(mm.callOperation("PauseGame", "0", error)) << error;
    EXPECT_FALSE(mm.isPaused);
    EXPECT_TRUE(mm.callOperation("SetControlsTo", "1", error)) << error;
    EXPECT_TRUE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);
    mm.SetControlsTo(99);  // neither touch nor tilt: refused before it reaches the store
    EXPECT_EQ(scene.store.getInt("Last_CTRL"), 1);
    EXPECT_TRUE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);
    EXPECT_TRUE(mm.callOperation("ToggleSound", std::nullopt, error)) << error;
    EXPECT_FALSE(mm.soundOn);

    struct Bad {
        const char* name;
        std::optional<std::string> argument;
        const char* mentions;
    };
    // An argument is accepted only if the whole text fits the type: a leading blank, a fraction or
    // a number beyond int is refused, and empty text is a bad number, not a missing argument.
    const Bad bad[] = {
        {"Pause", "true", "no operation \"Pause\""},
        {"PauseGame", std::nullopt, "PauseGame needs a true/false argument"},
        {"PauseGame", "yes", "\"yes\" is not true or false"},
        {"SetControlsTo", "1.5", "\"1.5\" is not a whole number"},
        {"SetControlsTo", " 1", "\" 1\" is not a whole number"},
        {"SetControlsTo", "99999999999", "not a whole number"},
        {"Replay", "", "\"\" is not a whole number"},
        {"ToggleSound", "1", "ToggleSound takes no argument"},
    };
    for (const Bad& b : bad) {
        // Cleared each time so that a message left by the previous case can't satisfy the search
        // below.
        error.clear();
        EXPECT_FALSE(mm.callOperation(b.name, b.argument, error)) << b.name;
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    }
    // A refused call must change nothing. Sound is still off from the accepted toggle above; had
    // the refused ToggleSound run, it would be on again.
    EXPECT_TRUE(mm.soundOn == false && !mm.isPaused && scene.gameLoads == 0);
}

}  // namespace

namespace {

// The desktop's advert host as the current host, for the length of a test.
struct DesktopAdverts {
    // The inbox comes before the host because the host is constructed with a reference to it.
    platform::HostInbox inbox;
    platform::DesktopHost host{platform::DesktopHostDef{}, inbox};
    DesktopAdverts() { platform::setCurrentHost(&host); }
    // The current host is global, so it is cleared here; otherwise later tests would find a
    // pointer to a destroyed host.
    ~DesktopAdverts() { platform::setCurrentHost(nullptr); }
    void interstitial() { host.callMethod("ADShowChaPing", std::nullopt); }
};

// The level list's interstitial is still up when the race scene starts: the countdown waits
// for it to go, and nothing of the race runs under it.
TEST(Adverts, TheCountdownStartsOnlyOnceTheAdvertIsGone) {
    // Created before the scene, so the scene is also destroyed first, while its host is still the
    // current one.
    DesktopAdverts adverts;
    adverts.interstitial();
    RaceScene scene({.levelChoice = 1});
    scene.begin();
    // Frames alone don't end the advert; its time moves with advance() on the host. These 120
    // frames thus pass entirely beneath it.
    scene.frame(120);
    EXPECT_FALSE(scene.countdown->node().parent()->activeSelf());
    EXPECT_FALSE(scene.mm->hasBegun);
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 0.0f);

    adverts.host.advance(2.0f);  // the advert ends
    // The first frame after the advert gives the time scale back, and the next one shows the
    // countdown, which starts at its full "3".
    scene.frame();
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 1.0f);
    scene.frame();
    EXPECT_TRUE(scene.countdown->node().parent()->activeSelf());
    EXPECT_EQ(scene.countdown->text(), "3");
    scene.runScaled(3.1);
    EXPECT_TRUE(scene.mm->hasBegun);
}

// An advert over a running race holds the race: the clock stands still until it is gone, and
// the race goes on at the scale it had.
TEST(Adverts, TheRaceClockDoesNotRunUnderAnAdvert) {
    DesktopAdverts adverts;
    RaceScene scene({.levelChoice = 1});
    scene.begin();
    scene.runScaled(3.5);
    ASSERT_TRUE(scene.mm->hasBegun);
    const float clock = scene.rank->passedTime;
    adverts.interstitial();
    scene.frame(90);
    EXPECT_FLOAT_EQ(scene.rank->passedTime, clock);
    adverts.host.advance(2.0f);
    // The first of the 31 frames only lifts the hold; the other 30 run the race for about 0.5 s,
    // which a countdown clock loses. The tolerance of 0.02 s is slightly more than one frame.
    scene.frame(31);
    EXPECT_FLOAT_EQ(scene.world.time().timeScale, 1.0f);
    EXPECT_NEAR(scene.rank->passedTime, clock - 0.5f, 0.02f);
}

}  // namespace
