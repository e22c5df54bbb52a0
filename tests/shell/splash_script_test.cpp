/*
 * Runs a splash screen through its whole course: a logo animation, a wheel that spins up and winds
 * down, a prompt, and the hand-over to the menu. The Splash fixture builds the scene by hand and
 * each test advances it with frames, at a chosen frame length where speed matters. The script
 * waits for the animator to reach its end state before it starts the wheel, the dust and the bike
 * sound. The shownSplash flag on Player_DB outlasts one splash and makes the next one go straight
 * to the menu.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "career/player_db.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "engine/world.h"
#include "shell/splash_script.h"

namespace {

constexpr float kIntroSeconds = 1.0f;

// A splash as the menu builds it: a logo animation of one second that then rests in "End".
struct Splash {
    engine::World world;
    // Must stay below world, because members are initialised in declaration order and this one is
    // built from it.
    engine::AnimatorSystem animators{world};
    Player_DB* db = nullptr;
    engine::Node* menuCanvas = nullptr;
    engine::Node* canvas = nullptr;
    engine::Node* wheel = nullptr;
    engine::Node* prompt = nullptr;
    engine::ParticleSystem* dust = nullptr;
    engine::AudioSource* bike = nullptr;
    engine::AudioSource* background = nullptr;
    engine::Animator* logo = nullptr;
    Splash_Script* splash = nullptr;

    explicit Splash(bool shownBefore = false) {
        db = world.createNode("Player_DB")->addComponent<Player_DB>();
        // Set before the canvas is activated at the end, so the script cannot wake and see the old
        // value.
        db->shownSplash = shownBefore;
        menuCanvas = world.createNode("Canvas");
        menuCanvas->setActive(false);
        background = world.createNode("Ambience")->addComponent<engine::AudioSource>();
        background->clip = "ambience";
        background->loop = true;

        canvas = world.createNode("SplashCanvas");
        canvas->setActive(false);  // wired before it wakes, as the scene builder does
        wheel = world.createNode("TheO", canvas);
        prompt = world.createNode("TapToStart", canvas);
        prompt->setActive(false);
        engine::Node* dustNode = world.createNode("Dust", canvas);
        dustNode->setActive(false);
        dust = dustNode->addComponent<engine::ParticleSystem>();
        bike = world.createNode("BikeSound", canvas)->addComponent<engine::AudioSource>();
        bike->clip = "splash_bike";
        bike->clipLength = 60.0f;  // keeps playing until stopped, as a long rev would
        logo = world.createNode("Logo", canvas)->addComponent<engine::Animator>();
        logo->setController(controller());

        splash = canvas->addComponent<Splash_Script>();
        splash->theO = wheel;
        splash->theDust = dust;
        splash->theSplashAnime = logo;
        splash->normalCanvas = menuCanvas;
        splash->thisCanvas = canvas;
        splash->bgSound = background;
        splash->bikeRaceSound = bike;
        splash->tapToStart = prompt;
        canvas->setActive(true);
    }

    static std::shared_ptr<engine::AnimatorController> controller() {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Logo_Intro";
        clip->length = kIntroSeconds;
        auto c = std::make_shared<engine::AnimatorController>();
        // The exit time holds the logo in its intro until the one-second clip has played; "End"
        // has no clip and no way out, so the animator rests there.
        c->addState("Logo_Intro", clip).addTransition("End").hasExitTime = true;
        c->addState("End");
        return c;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.tick(dt);
    }
};

TEST(SplashScript, SpinWaitsForTheLogoAnimationToEnd) {
    Splash s;
    s.frames(30);  // half the intro
    EXPECT_FALSE(s.splash->calledOnce);
    EXPECT_FLOAT_EQ(s.splash->theTimer, 3.0f);
    EXPECT_FLOAT_EQ(s.splash->rotSpeed, 1.0f);
    EXPECT_FALSE(s.bike->isPlaying());
    EXPECT_FALSE(s.dust->node().activeSelf());

    // 70 frames in all are about 1.17 s, so roughly ten frames of the three-second countdown have
    // passed and theTimer is near 2.8.
    s.frames(40);  // past the end of the intro
    EXPECT_TRUE(s.splash->calledOnce);
    EXPECT_TRUE(s.bike->isPlaying());
    EXPECT_TRUE(s.dust->node().activeSelf());
    EXPECT_LT(s.splash->theTimer, 3.0f);
    EXPECT_GT(s.splash->theTimer, 2.0f);
    // Rate and pitch come from the speed before this frame's increase. If rotSpeed ends the frame
    // at 11, the rate is 10 and the pitch 10 / 50 = 0.2.
    EXPECT_FLOAT_EQ(s.dust->emissionRate, s.splash->rotSpeed - 1.0f) << "the rate is set before the run-up step";
    EXPECT_FLOAT_EQ(s.bike->pitch, (s.splash->rotSpeed - 1.0f) / 50.0f);
}

// Both bounds are inclusive; equal bounds demand one exact peak.
struct PeakCase {
    int fps;
    float lowestPeak, highestPeak;
};

class SplashPeak : public ::testing::TestWithParam<PeakCase> {};

// The run-up adds one unit per frame for three seconds: 60 fps reaches the cap and holds it;
// 10 fps peaks near 31. The prompt comes with the first frame below 10 and starts the
// background sound; the wheel keeps winding down after it.
TEST_P(SplashPeak, RunsUpByFramesThenShowsThePromptBelowTen) {
    const PeakCase c = GetParam();
    const float dt = 1.0f / static_cast<float>(c.fps);
    Splash s;
    while (!s.splash->calledOnce) s.frames(1, dt);

    float peak = 0.0f;
    int framesAtPeak = 0;
    float speedBeforePrompt = 0.0f;
    float angle = s.wheel->eulerAngles().z;
    bool turned = false;
    for (int i = 0; i < c.fps * 8 && !s.prompt->activeSelf(); ++i) {
        // Read before the tick, so when the loop ends it holds the speed of the frame before the
        // prompt. That proves the prompt came with the first drop below 10.
        speedBeforePrompt = s.splash->rotSpeed;
        s.frames(1, dt);
        peak = std::max(peak, s.splash->rotSpeed);
        // Exact comparison works because whole steps from 1 up to the cap have no rounding in a
        // float. At 60 fps the cap takes 99 steps, leaving about 80 of the 180 run-up frames at
        // 100.
        framesAtPeak += s.splash->rotSpeed == 100.0f;
        turned |= s.wheel->eulerAngles().z != angle;
        angle = s.wheel->eulerAngles().z;
    }
    EXPECT_GE(peak, c.lowestPeak);
    EXPECT_LE(peak, c.highestPeak);
    if (c.fps == 60) {
        EXPECT_GT(framesAtPeak, 30) << "holds at 100 for the rest of the three seconds";
    }
    EXPECT_TRUE(turned);
    ASSERT_TRUE(s.prompt->activeSelf());
    EXPECT_LT(s.splash->rotSpeed, 10.0f);
    EXPECT_GE(speedBeforePrompt, 10.0f);
    EXPECT_TRUE(s.background->isPlaying());

    s.frames(c.fps, dt);
    EXPECT_FLOAT_EQ(s.splash->rotSpeed, 0.0f) << "winds down to a standstill";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SplashPeak,
                         ::testing::Values(PeakCase{60, 100.0f, 100.0f}, PeakCase{10, 29.0f, 32.0f}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

TEST(SplashScript, TapHandsOverToTheMenuAndStopsTheBike) {
    Splash s;
    // 1.5 s is past the intro but still in the run-up, so the tap is shown to work before the
    // prompt appears.
    s.frames(90);
    ASSERT_TRUE(s.bike->isPlaying());
    std::string error;
    ASSERT_TRUE(s.splash->callOperation("TapToStart", std::nullopt, error)) << error;
    EXPECT_FALSE(s.bike->isPlaying());
    EXPECT_TRUE(s.menuCanvas->activeSelf());
    EXPECT_FALSE(s.canvas->activeSelf());
    EXPECT_TRUE(s.db->shownSplash);
}

TEST(SplashScript, ReturningFromARaceSkipsTheSplashInTheFirstFrame) {
    Splash s(/*shownBefore=*/true);
    // Clears the reference so the script has to find the Player_DB in the world by itself.
    s.splash->thePDB = {};  // found by the search, as in the scene
    s.frames(1);
    EXPECT_TRUE(s.menuCanvas->activeSelf());
    EXPECT_FALSE(s.canvas->activeSelf());
    // Two more seconds would outlast the intro, so a count of zero shows the bike sound was not
    // merely delayed.
    s.frames(120);
    EXPECT_EQ(s.bike->playCount(), 0);
}

}  // namespace
