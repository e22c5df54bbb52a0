/*
 * Drives the race controller through a whole RaceScene: set-up from the player's choices, the
 * countdown to "GO!", and the touch or tilt controls. Each test changes the store, the prompter or
 * the controller first and then calls begin(), because the choices are read there. After that it
 * steps the world by frames or by scaled seconds and reads the results off the controller, bikes,
 * cameras and screens. Riding starts only three seconds after a level is chosen, so tests that
 * need a started race run 3.1 seconds first.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "race_controller_fixture.h"

namespace {

// One and a half frames at 60 frames a second, 0.025 s: an event is noticed only after the frame
// it falls in, so it can read up to a frame late, with half a frame left for rounding.
constexpr double kFrameTolerance = 1.5 / 60.0;

TEST(RaceSetUp, ChoicesFromPlayerDbMakeTheRace) {
    // Every choice is 1, not 0, so a controller that ignored the database and used the first
    // entries would fail here.
    RaceScene scene({.withPlayerDB = true, .levelChoice = 1, .bikeChoice = 1, .skinChoice = 1});
    scene.begin();
    Menu_Manager& mm = *scene.mm;

    EXPECT_EQ(mm.currentLevelIndex, 1);
    EXPECT_TRUE(mm.checkPointRace);
    ASSERT_EQ(mm.thePlayerBike.get(), scene.bikes[1]);
    EXPECT_FALSE(scene.bikes[0]->node().activeSelf());
    EXPECT_TRUE(scene.bikes[1]->node().activeSelf());
    // The bike is visible but must not be ridable until "GO!".
    EXPECT_FALSE(scene.bikes[1]->activeControl);
    EXPECT_EQ(mm.playerRenderer.get(), scene.riderBodies[1]);
    EXPECT_EQ(scene.riderBodies[1]->material.baseColor, mm.playerSkins[1].baseColor);
    EXPECT_EQ(scene.progress()[1]->startIndex, 2);
    EXPECT_EQ(scene.progress()[1]->endIndex, 30);

    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(mm.allLevels[l].obstacles->activeSelf(), l == 1) << "level " << l;
        for (AI_Movement* ai : scene.opponents[l]) {
            EXPECT_EQ(ai->node().activeSelf(), l == 1) << "level " << l;
            // Only the chosen level's opponents are checked for a route; it is the same 2 to 30
            // the player gets.
            if (l != 1) continue;
            EXPECT_EQ(ai->startIndex, 2);
            EXPECT_EQ(ai->endIndex, 30);
            EXPECT_FALSE(ai->startRacing);
        }
    }

    // The sweep takes the chosen bike's points and starts on the first one.
    engine::Node* points = scene.bikes[1]->node().find("Cam_Points");
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(scene.sweep->allPoints[p].get(), points->child(p));
    EXPECT_TRUE(scene.sweep->enabled());
    EXPECT_FALSE(scene.bikeCam->enabled());

    EXPECT_FALSE(mm.gameOverScreen->activeSelf());
    EXPECT_FALSE(mm.RewardedSaveScreen->activeSelf());
    EXPECT_FALSE(mm.trialBikePurchasePrompt->activeSelf());
    EXPECT_FALSE(mm.levelSelectionScreen->activeSelf());
    EXPECT_FALSE(mm.bikeUI->activeSelf());
    EXPECT_TRUE(scene.countdownPanel->activeSelf());
    EXPECT_EQ(scene.countdown->text(), "3");
    EXPECT_EQ(mm.typeOfRaceText->text(), "检查站比赛：在时间用完之前通过检查站！");
    EXPECT_EQ(mm.fontColor.a, scene.countdown->colour.a);
}

// The trial ride is one race: setting it up spends the trial, and a replay rides the bike
// the player owns, with nothing to buy after it.
TEST(RaceSetUp, ATrialRaceSpendsTheTrialAndTheReplayRidesAnOwnedBike) {
    RaceScene scene({.bikeChoice = 1});
    scene.prompter->bikeTrialUsed = true;
    scene.prompter->trialBikeIndex = 1;
    scene.prompter->trialLockKey = "UL_Harley";
    scene.prompter->originalBikeIndex = 0;
    scene.begin();
    EXPECT_EQ(&scene.chosenBike(), scene.bikes[1]);  // this race is on the tried bike
    // The key is "TR_" followed by the prompter's trialLockKey.
    EXPECT_EQ(scene.store.getInt("TR_UL_Harley"), 1);
    // The stored choice is already back to originalBikeIndex, although this race rides bike 1.
    EXPECT_EQ(scene.db->bikeChoice, 0);
    EXPECT_TRUE(scene.prompter->bikeTrialUsed);  // the results still offer to buy it

    scene.mm->Replay(0);
    EXPECT_FALSE(scene.prompter->bikeTrialUsed);
    EXPECT_EQ(scene.db->bikeChoice, 0);
}

TEST(RaceSetUp, RaceKindFollowsTheLevelIndexAndTheSceneFlag) {
    struct Case {
        int level;
        bool sceneMarksCheckpoint;
        bool checkpoint;
    };
    // Level 1 becomes a checkpoint race with the flag off, while level 2 is a sprint unless the
    // scene marks it.
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, false, false}, Case{2, true, true}}) {
        RaceScene scene({.withPlayerDB = true, .levelChoice = c.level});
        // Set before begin(), which may overwrite this same field with the final race kind.
        scene.mm->checkPointRace = c.sceneMarksCheckpoint;
        scene.begin();
        EXPECT_EQ(scene.mm->checkPointRace, c.checkpoint) << "level " << c.level;
        EXPECT_EQ(scene.mm->typeOfRaceText->text(), c.checkpoint ? "检查站比赛：在时间用完之前通过检查站！"
                                                                 : "短跑比赛：至少在第三位完成比赛，以赢得比赛！")
            << "level " << c.level;
    }
}

TEST(RaceSetUp, WithoutPlayerDbTheBuiltInChooserWaits) {
    RaceScene scene({.withPlayerDB = false});
    scene.mm->customBikeChoice = 1;
    scene.begin();
    Menu_Manager& mm = *scene.mm;

    EXPECT_TRUE(mm.levelSelectionScreen->activeSelf());
    EXPECT_EQ(mm.bikeChoice, 1);
    EXPECT_EQ(mm.skinChoice, 0);
    EXPECT_FALSE(mm.thePlayerBike);
    // Longer than the three-second countdown, so a race that still has not begun shows that
    // nothing starts before a level is chosen.
    scene.runScaled(4.0);
    EXPECT_FALSE(mm.hasBegun);

    mm.ChooseLevel(2);
    EXPECT_FALSE(mm.levelSelectionScreen->activeSelf());
    EXPECT_EQ(mm.thePlayerBike.get(), scene.bikes[1]);
    EXPECT_EQ(scene.riderBodies[1]->material.baseColor, mm.playerSkins[0].baseColor);
    // The countdown runs from ChooseLevel, not from the scene's start; 3.1 s leaves about six
    // frames to spare.
    scene.runScaled(3.1);
    EXPECT_TRUE(mm.hasBegun);
}

TEST(RaceSetUp, BadChoicesAreLoggedNotFollowed) {
    // A level the table lacks sets nothing up; a bike index past the list rides bike 0.
    RaceScene scene({.withPlayerDB = true, .levelChoice = 7, .bikeChoice = 5});
    scene.begin();
    EXPECT_FALSE(scene.mm->thePlayerBike);
    EXPECT_TRUE(scene.logged("no level 7"));
    EXPECT_FALSE(scene.countdownPanel->activeSelf());

    // A refused level leaves the controller usable: a valid one can still be chosen, and the bad
    // bike index then falls back to bike 0.
    scene.mm->ChooseLevel(0);
    EXPECT_EQ(scene.mm->thePlayerBike.get(), scene.bikes[0]);
    EXPECT_TRUE(scene.logged("no race bike 5"));
}

TEST(Countdown, GoAfterThreeSecondsThenTheChaseCamera) {
    RaceScene scene({.withPlayerDB = true, .levelChoice = 0, .bikeChoice = 0});
    scene.begin();
    // Times below count from the moment begin() returns, so any time spent inside it is left out.
    const double chosen = scene.world.time().time();
    Menu_Manager& mm = *scene.mm;

    // -1 means not seen yet. The "< 0" tests keep the first sighting only, and an event that never
    // happens stays at -1 and fails its time check.
    double seenTwo = -1, seenOne = -1, go = -1, camera = -1, smoothOff = -1, panelHidden = -1;
    bool smoothSeen = false;
    float largestScale = 0.0f, lowestAlpha = 1.0f;
    // 360 frames are six seconds, two more than the last expected event at 4.0 s.
    for (int f = 0; f < 6 * 60; ++f) {
        scene.frame();
        const double now = scene.world.time().time() - chosen;
        const std::string& shown = scene.countdown->text();
        if (shown == "2" && seenTwo < 0) {
            seenTwo = now;
            // The sweep moves on one camera point with each digit: 0 at "3", 1 at "2" and 2 at
            // "1".
            EXPECT_EQ(scene.sweep->currentIndex, 1);
        }
        if (shown == "1" && seenOne < 0) {
            seenOne = now;
            EXPECT_EQ(scene.sweep->currentIndex, 2);
        }
        if (shown == "GO!" && go < 0) {
            go = now;
            // Everyone gets control in the same frame.
            EXPECT_TRUE(mm.thePlayerBike->activeControl);
            for (AI_Movement* ai : scene.opponents[0]) EXPECT_TRUE(ai->startRacing);
            EXPECT_FALSE(scene.sweep->enabled());
            EXPECT_TRUE(mm.bikeUI->activeSelf());
            EXPECT_TRUE(scene.rank->startCountingTime);
            // The target has to be in place by now, as the chase camera switches on half a second
            // later.
            EXPECT_EQ(scene.bikeCam->target.get(), &mm.thePlayerBike->node());
            EXPECT_TRUE(mm.hasBegun);
        }
        if (scene.bikeCam->enabled() && camera < 0) camera = now;
        if (scene.bikeCam->doSmoothFollow) smoothSeen = true;
        // Smooth following must have been seen on first; otherwise its initial off state would be
        // taken for the end of it.
        if (smoothSeen && !scene.bikeCam->doSmoothFollow && smoothOff < 0) smoothOff = now;
        if (go >= 0 && !scene.countdownPanel->activeSelf() && panelHidden < 0) panelHidden = now;
        largestScale = std::max(largestScale, scene.countdown->node().localScale().x);
        lowestAlpha = std::min(lowestAlpha, scene.countdown->colour.a);
    }
    EXPECT_NEAR(seenTwo, 1.0, kFrameTolerance);
    EXPECT_NEAR(seenOne, 2.0, kFrameTolerance);
    EXPECT_NEAR(go, 3.0, kFrameTolerance);
    EXPECT_NEAR(camera, 3.5, kFrameTolerance);
    EXPECT_NEAR(panelHidden, 3.5, kFrameTolerance);
    EXPECT_NEAR(smoothOff, 4.0, kFrameTolerance);
    EXPECT_FALSE(mm.incSize);
    // The text grows to a scale of 2 and fades while it does.
    EXPECT_GE(largestScale, 2.0f);
    // The last growth step may carry the scale past 2, but by less than one countDownIncSpeed plus
    // rounding.
    EXPECT_LT(largestScale, 2.0f + mm.countDownIncSpeed + 1e-4f);
    EXPECT_LT(lowestAlpha, 1.0f);
    // The digit fades as it grows, but stays readable over a bright street.
    EXPECT_GE(lowestAlpha, 0.6f - 1e-4f);
}

// Expected places and sizes of the race and brake buttons in one control layout.
struct Layout {
    glm::vec2 racePosition, raceSize, brakePosition, brakeSize;
};
// The values are whole numbers, halves and quarters, which floats hold exactly, so expectLayout
// can compare with plain equality.
const Layout kTouch{{-84.0f, 104.25f}, {167.0f, 208.0f}, {-254.0f, 104.25f}, {187.0f, 208.5f}};
const Layout kTilt{{-136.0f, 129.0f}, {266.0f, 251.0f}, {-1149.0f, 130.25f}, {257.0f, 264.5f}};

// `what` is printed with a failure to tell which call and layout it came from, since several tests
// share these checks.
void expectLayout(const Menu_Manager& mm, const Layout& l, const char* what) {
    EXPECT_EQ(mm.raceBTN->anchoredPosition(), l.racePosition) << what;
    EXPECT_EQ(mm.raceBTN->sizeDelta, l.raceSize) << what;
    EXPECT_EQ(mm.brakeBTN->anchoredPosition(), l.brakePosition) << what;
    EXPECT_EQ(mm.brakeBTN->sizeDelta, l.brakeSize) << what;
}

TEST(Controls, StoredSettingChoosesTheLayoutAtCreationAndTheSteeringAtGo) {
    // The selected control's image is white and the other one grey.
    const glm::vec4 grey{0.294f, 0.294f, 0.294f, 1.0f}, white{1.0f};
    struct Case {
        int stored;
        bool tilt;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        RaceScene scene;
        // Stored before begin(), since the layout is chosen at creation.
        scene.store.setInt("Last_CTRL", c.stored);
        scene.begin();
        const Menu_Manager& mm = *scene.mm;
        expectLayout(mm, c.tilt ? kTilt : kTouch, c.tilt ? "tilt" : "touch");
        EXPECT_EQ(mm.noTiltControls->activeSelf(), !c.tilt);
        EXPECT_EQ(mm.tiltImage->colour, c.tilt ? white : grey);
        EXPECT_EQ(mm.tchImage->colour, c.tilt ? grey : white);
        scene.runScaled(3.1);
        EXPECT_EQ(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls, c.tilt);
    }
}

TEST(Controls, SwitchingBeforeGoWaitsForTheStartAfterGoActsAtOnce) {
    RaceScene scene;
    scene.begin();
    Menu_Manager& mm = *scene.mm;

    mm.SetControlsTo(1);
    EXPECT_EQ(scene.store.getInt("Last_CTRL"), 1);
    expectLayout(mm, kTilt, "tilt before GO!");
    EXPECT_FALSE(mm.noTiltControls->activeSelf());
    // The buttons and the stored setting change at once, but the bike's input keeps its old
    // steering until "GO!".
    EXPECT_FALSE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);

    scene.runScaled(3.1);
    EXPECT_TRUE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);

    mm.SetControlsTo(0);
    // No frame runs in between: once the race has started, the call itself changes the bike's
    // steering.
    EXPECT_FALSE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);
    expectLayout(mm, kTouch, "touch after GO!");
    EXPECT_TRUE(mm.noTiltControls->activeSelf());
}

TEST(Controls, AnUnknownSettingIsLoggedAndRefusedBeforeItIsStored) {
    {
        RaceScene scene;
        scene.begin();
        Menu_Manager& mm = *scene.mm;
        // Past "GO!" a setting acts on the bike directly, so a wrongly accepted 2 would show in
        // its steering as well as in the layout.
        scene.runScaled(3.1);

        mm.SetControlsTo(2);
        EXPECT_EQ(scene.store.getInt("Last_CTRL"), 0) << "the touch setting stays";
        EXPECT_EQ(scene.count("Menu_Manager: controls 2 are neither touch (0) nor tilt (1); the setting is kept"), 1);
        expectLayout(mm, kTouch, "after 2");
        EXPECT_TRUE(mm.noTiltControls->activeSelf());
        EXPECT_FALSE(mm.thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);
    }

    // At creation any non-zero stored value means tilt.
    RaceScene next;
    // Written straight to the store, because SetControlsTo would refuse a 2.
    next.store.setInt("Last_CTRL", 2);
    next.begin();
    expectLayout(*next.mm, kTilt, "created with 2");
    EXPECT_FALSE(next.mm->noTiltControls->activeSelf());
    next.runScaled(3.1);
    EXPECT_TRUE(next.mm->thePlayerBike->getComponent<PlayerBikeInput>()->tiltControls);
}

}  // namespace
