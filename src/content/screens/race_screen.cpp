#include "content/screens/race_screen.h"

#include <cmath>
#include <string>

#include "bike/kest_ui_controller.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/bitmap.h"
#include "engine/mathf.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "content/screens/ui_widgets.h"

namespace content {
namespace {

using namespace ui_widgets;

using glm::vec2;
using glm::vec4;

// A held control: a button whose pointer down and up drive a pedal controller.
KestUIController* pedal(engine::Node* n, int direction) {
    auto* controller = n->addComponent<KestUIController>();
    controller->direction = direction;
    auto* b = n->getComponent<engine::Button>();
    engine::Weak<KestUIController> weak(controller);
    b->onPointerDown.add([weak] {
        if (KestUIController* c = weak.get()) c->OnPointerDown();
    });
    b->onPointerUp.add([weak] {
        if (KestUIController* c = weak.get()) c->OnPointerUp();
    });
    return controller;
}

std::shared_ptr<engine::AnimatorController> airTimeController() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "3D_Canvas";
    clip->addTrack("", engine::AnimatedProperty::LocalScale, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(1.0f))
        .key(0.12f, glm::vec3(1.35f))
        .key(0.4f, glm::vec3(1.0f));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->addState("Idle");
    controller->addState("3D_Canvas", clip);
    controller->defaultState = "Idle";
    return controller;
}

// "Game_Complete_UI": the first results page slides out to the left and the second slides
// in from the right. The results run at a time scale of 0.1, so the animator runs unscaled.
std::shared_ptr<engine::AnimatorController> resultsController() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Game_Complete_UI";
    constexpr float kSlide = 0.45f;
    clip->addTrack("Page1", engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, vec2(0.0f))
        .key(kSlide, vec2(-1400.0f, 0.0f));
    clip->addTrack("Page1", engine::AnimatedProperty::Active, engine::Interpolation::Step)
        .key(0.0f, 1.0f)
        .key(kSlide, 0.0f);
    clip->addTrack("Page2", engine::AnimatedProperty::Active, engine::Interpolation::Step).key(0.0f, 1.0f);
    clip->addTrack("Page2", engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, vec2(1400.0f, 0.0f))
        .key(kSlide, vec2(0.0f));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->addState("Page_1");
    controller->addState("Game_Complete_UI", clip);
    controller->defaultState = "Page_1";
    return controller;
}

// A soft dark disc: the backing that keeps the countdown's fading white digits readable over
// a bright street.
std::shared_ptr<engine::Bitmap> discPicture(int size) {
    auto bmp = std::make_shared<engine::Bitmap>(size, size);
    const float r = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            const float a = d >= 1.0f ? 0.0f : d < 0.7f ? 1.0f : (1.0f - d) / 0.3f;
            bmp->setPixel(x, y, {0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * a))});
        }
    return bmp;
}

void buildCountdown(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    engine::Node* panel = centred(world, "CountDown", canvas, kCentre, {0, 60}, {900, 360});
    engine::Node* disc = centred(world, "Backing", panel, kCentre, {0, 40}, {340, 340});
    engine::Image* backing = fill(disc, {1.0f, 1.0f, 1.0f, 0.75f});
    backing->picture = discPicture(128);
    backing->raycastTarget = false;
    s.countDownText = textWidget(world, "CountDownText", panel, kCentre, {0, 40}, {400, 200}, "", 140);
    s.countDownText->setText("3");
    // The kind of race under the digits, on a strip of its own for the same reason.
    engine::Node* strip = centred(world, "TypeOfRaceBack", panel, kCentre, {0, -120}, {940, 56});
    fill(strip, kPanel)->raycastTarget = false;
    s.typeOfRaceText = textWidget(world, "TypeOfRaceText", panel, kCentre, {0, -120}, {900, 60}, "", 30);
    s.typeOfRaceText->colour = kGold;
}

void buildRaceControls(engine::World& world, engine::Node* canvas, int riders, RaceScreen& s) {
    engine::Node* ui = world.createNode("BikeUI", canvas);
    ui->addComponent<engine::RectTransform>()->setStretch();
    s.bikeUI = ui;
    s.dashboard = buildDashboard(world, ui, "Dashboard");
    // The pedals own the bottom right corner; the dials sit above them, clear of the rider.
    s.dashboard.canvas->addComponent<engine::RectTransform>()->setStretch({0.0f, 215.0f}, {0.0f, 0.0f});

    engine::Node* clockBack = centred(world, "ClockPanel", ui, kTop, {0, -42}, {300, 60});
    fill(clockBack, kPanel);
    s.playTimeText = textWidget(world, "Clock", ui, kTop, {0, -42}, {300, 60}, "", 34);
    s.playTimeText->setText("00 : 00 : 00");
    engine::Node* positionBack = widget(world, "PositionPanel", ui, kTopLeft, {0, 1}, {24, -20}, {200, 56});
    fill(positionBack, kPanel);
    s.playerPositionText = label(widget(world, "Position", ui, kTopLeft, {0, 1}, {24, -20}, {200, 56}), "", 30);
    s.playerPositionText->setTextId("race.rank", {{"rank", "4"}});

    // The vertical progress bar on the left; markers move between startY and endY.
    // Clear of the steering buttons below it; data/race.json keeps the markers inside it.
    engine::Node* bar = widget(world, "ProgressBar", ui, {0.0f, 0.5f}, {0.5f, 0.5f}, {44, 60}, {14, 400});
    fill(bar, {0.9f, 0.9f, 0.9f, 0.45f});
    const vec4 knobColours[3] = {{0.95f, 0.3f, 0.25f, 1.0f}, {0.3f, 0.85f, 0.35f, 1.0f}, {0.75f, 0.45f, 0.95f, 1.0f}};
    // One marker per computer rider; a bigger grid repeats the three colours.
    for (int i = 0; i < riders; ++i) {
        engine::Node* knob = centred(world, "EnemyKnob_" + std::to_string(i), bar, kCentre, {0, 0}, {22, 22});
        fill(knob, knobColours[i % 3]);
        s.enemyKnobs.push_back(knob);
    }
    s.playerPosKnob = centred(world, "PlayerKnob", bar, kCentre, {0, 0}, {30, 30});
    fill(s.playerPosKnob, kGold);

    // The live bonus displays stack under the clock.
    s.airTimeObjs = centred(world, "AirTime", ui, kTop, {0, -130}, {360, 70});
    fill(s.airTimeObjs, kPanel);
    textWidget(world, "Title", s.airTimeObjs, kCentre, {-90, 0}, {150, 60}, "race.air_time", 26);
    s.airTimeText = textWidget(world, "Value", s.airTimeObjs, kCentre, {80, 0}, {170, 60}, "", 30);
    s.airTimeText->setText("0 : 00s");
    s.airTimeText->colour = kGold;
    s.airTimeAnimator = s.airTimeObjs->addComponent<engine::Animator>();
    s.airTimeAnimator->setController(airTimeController());
    s.maxSpeedObj = centred(world, "MaxSpeed", ui, kTop, {0, -210}, {360, 70});
    fill(s.maxSpeedObj, kPanel);
    textWidget(world, "Title", s.maxSpeedObj, kCentre, {-90, 0}, {150, 60}, "race.top_speed_time", 26);
    s.maxSpeedText = textWidget(world, "Value", s.maxSpeedObj, kCentre, {80, 0}, {170, 60}, "", 30);
    s.maxSpeedText->setText("0 : 00s");
    s.maxSpeedText->colour = {0.4f, 0.85f, 1.0f, 1.0f};
    s.cpTextObj = centred(world, "CPText", ui, kCentre, {0, 150}, {260, 80});
    s.cpTimeText = textWidget(world, "Value", s.cpTextObj, kCentre, {0, 0}, {260, 80}, "", 54);
    s.cpTimeText->colour = {0.3f, 1.0f, 0.4f, 1.0f};

    s.pauseButton = button(world, "PauseBTN", ui, kTopRight, {-70, -50}, {110, 64}, "race.pause");

    // The pedals: the race controller places and sizes them for touch or tilt steering.
    const auto pedalButton = [&](const char* name, const char* caption, vec4 colour, int direction,
                                 KestUIController*& out) {
        engine::Button* b = button(world, name, ui, kBottomRight, {0, 0}, {160, 200}, caption, colour, 32);
        out = pedal(&b->node(), direction);
        return b->node().getComponent<engine::RectTransform>();
    };
    s.raceBTN = pedalButton("RaceBTN", "race.throttle", {0.15f, 0.7f, 0.3f, 0.5f}, 1, s.throttle);
    s.brakeBTN = pedalButton("BrakeBTN", "race.brake", {0.8f, 0.2f, 0.15f, 0.5f}, -1, s.brake);
    s.raceBTN->setAnchoredPosition({-84.0f, 104.25f});
    s.raceBTN->sizeDelta = {167.0f, 208.0f};
    s.brakeBTN->setAnchoredPosition({-254.0f, 104.25f});
    s.brakeBTN->sizeDelta = {187.0f, 208.5f};

    // Steering buttons, used only without tilt.
    s.noTiltControls = world.createNode("NoTiltControls", ui);
    s.noTiltControls->addComponent<engine::RectTransform>()->setStretch();
    engine::Button* left = button(world, "LeftBTN", s.noTiltControls, kBottomLeft, {110, 110}, {180, 180}, "race.left",
                                  {0.2f, 0.2f, 0.25f, 0.5f}, 60);
    s.steerLeft = pedal(&left->node(), -1);
    engine::Button* right = button(world, "RightBTN", s.noTiltControls, kBottomLeft, {310, 110}, {180, 180}, "race.right",
                                   {0.2f, 0.2f, 0.25f, 0.5f}, 60);
    s.steerRight = pedal(&right->node(), 1);
}

void buildPauseMenu(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    s.pauseUI = screen(world, "PauseMenu", canvas, {0.0f, 0.0f, 0.0f, 0.55f});
    engine::Node* box = centred(world, "Box", s.pauseUI, kCentre, {0, 0}, {560, 560});
    fill(box, kPanel, true);
    textWidget(world, "Title", box, kTop, {0, -50}, {500, 70}, "race.pause", 48);
    s.resumeButton = button(world, "ResumeBTN", s.pauseUI, kCentre, {0, 150}, {340, 70}, "common.continue");
    s.pauseRetryButton = button(world, "RetryBTN", s.pauseUI, kCentre, {0, 65}, {340, 70}, "race.retry");
    s.pauseHomeButton = button(world, "HomeBTN", s.pauseUI, kCentre, {0, -20}, {340, 70}, "race.home");
    s.soundButton = button(world, "SoundBTN", s.pauseUI, kCentre, {-60, -110}, {220, 64}, "race.sound");
    s.soundStatusText = textWidget(world, "Status", &s.soundButton->node(), {1.0f, 0.5f}, {70, 0}, {110, 64}, "settings.on", 30);
    s.touchButton = button(world, "TouchBTN", s.pauseUI, kCentre, {-90, -200}, {160, 64}, "race.touch");
    s.tchImage = s.touchButton->node().getComponent<engine::Image>();
    s.tiltButton = button(world, "TiltBTN", s.pauseUI, kCentre, {90, -200}, {160, 64}, "race.tilt");
    s.tiltImage = s.tiltButton->node().getComponent<engine::Image>();
    // The race paints the chosen setting white and the other grey: dark captions read on both.
    for (engine::Button* b : {s.touchButton, s.tiltButton})
        if (engine::Node* caption = b->node().find("Label"))
            caption->getComponent<engine::Text>()->colour = {0.05f, 0.06f, 0.1f, 1.0f};
    // Shown when a pad pulled out paused the race.
    s.padLostText = textWidget(world, "PadLost", box, kBottom, {0, 36}, {520, 44}, "race.pad_lost", 28);
    s.padLostText->colour = kGold;
    s.pauseUI->setActive(false);
}

void buildRescueScreen(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    s.rescueScreen = screen(world, "RescueScreen", canvas, {0.0f, 0.0f, 0.0f, 0.6f});
    engine::Node* box = centred(world, "Box", s.rescueScreen, kCentre, {0, 0}, {700, 400});
    fill(box, kPanel, true);
    textWidget(world, "Title", box, kTop, {0, -60}, {640, 70}, "rescue.title", 48);
    textWidget(world, "Offer", box, kCentre, {0, 20}, {640, 60}, "rescue.offer", 30);
    s.rescueAccept =
        button(world, "AcceptBTN", s.rescueScreen, kCentre, {-150, -110}, {260, 80}, "rescue.accept", kButtonWarm);
    s.rescueRefuse = button(world, "RefuseBTN", s.rescueScreen, kCentre, {150, -110}, {260, 80}, "rescue.refuse");
}

void buildNoVideo(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    s.noVideo = screen(world, "NoVideo", canvas, {0.0f, 0.0f, 0.0f, 0.5f});
    engine::Node* box = centred(world, "Box", s.noVideo, kCentre, {0, 0}, {700, 340});
    fill(box, kPanel, true);
    textWidget(world, "Title", box, kTop, {0, -50}, {640, 60}, "no_video.title", 40);
    textWidget(world, "Body", box, kCentre, {0, 10}, {620, 100}, "no_video.body", 30);
    s.noVideoOk = button(world, "OkBTN", s.noVideo, kCentre, {0, -110}, {240, 70}, "common.ok");
    s.noVideo->setActive(false);
}

// Two headings, shown by the outcome.
void headings(engine::World& world, engine::Node* page, vec2 at, engine::Node*& won, engine::Node*& lost) {
    won = centred(world, "WonHeading", page, kTop, at, {700, 90});
    label(won, "results.won", 64)->colour = kGold;
    lost = centred(world, "LostHeading", page, kTop, at, {700, 90});
    label(lost, "results.lost", 64)->colour = {0.85f, 0.3f, 0.25f, 1.0f};
}

void buildResultsFirstPage(engine::World& world, engine::Node* screenNode, RaceScreen& s) {
    engine::Node* page = world.createNode("Page1", screenNode);
    page->addComponent<engine::RectTransform>()->setStretch();
    headings(world, page, {0, -90}, s.screen1WonHeading, s.screen1LostHeading);

    s.raceScreen1 = centred(world, "RaceScreen1", page, kCentre, {0, 20}, {520, 300});
    engine::Node* circle = centred(world, "Circle", s.raceScreen1, kCentre, {0, 0}, {260, 260});
    s.screen2Circle = fill(circle, {1.0f, 1.0f, 1.0f, 0.18f});
    {
        auto disc = std::make_shared<engine::Bitmap>(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
                const float a = engine::mathf::clamp01(63.0f - std::sqrt(dx * dx + dy * dy));
                disc->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
            }
        s.screen2Circle->picture = disc;
    }
    textWidget(world, "Caption", s.raceScreen1, kCentre, {0, 90}, {300, 40}, "results.place", 28);
    s.racePositionScr1Text = textWidget(world, "RacePosition", s.raceScreen1, kCentre, {0, -10}, {240, 150}, "", 120);

    s.cpScreen1 = centred(world, "CPScreen1", page, kCentre, {0, 20}, {760, 300});
    textWidget(world, "Caption", s.cpScreen1, kCentre, {0, 100}, {500, 40}, "results.time_left", 28);
    s.cpExtraTimeText = textWidget(world, "ExtraTime", s.cpScreen1, kCentre, {0, 20}, {500, 110}, "", 90);
    s.cpRemarkText = textWidget(world, "Remark", s.cpScreen1, kCentre, {0, -90}, {760, 50}, "", 30);

    s.nextButtonFirst = button(world, "NextBTN", page, {0.5f, 0.0f}, {140, 80}, {240, 80}, "common.continue");
    s.nextButtonSecond = button(world, "SkipBTN", page, {0.5f, 0.0f}, {-140, 80}, {240, 80}, "results.next_race");
}

void buildResultsSecondPage(engine::World& world, engine::Node* screenNode, RaceScreen& s) {
    engine::Node* page = world.createNode("Page2", screenNode);
    page->addComponent<engine::RectTransform>()->setStretch();
    headings(world, page, {0, -70}, s.wonHeading, s.lostHeading);
    s.victoryText = textWidget(world, "VictoryText", page, kTop, {0, -140}, {600, 50}, "", 36);

    engine::Node* position = centred(world, "Position", page, kTop, {-420, -250}, {220, 120});
    s.positionText = textWidget(world, "Value", position, kCentre, {-20, 0}, {120, 120}, "", 96);
    s.positionExtensionText = textWidget(world, "Suffix", position, kCentre, {62, 20}, {60, 50}, "", 36);

    engine::Node* starRow = centred(world, "Stars", page, kTop, {-420, -390}, {330, 110});
    auto emptyStar = starPicture(96, {90, 90, 100, 255});
    s.starComplete = starPicture(96, {255, 210, 50, 255});
    for (int i = 0; i < 3; ++i) {
        engine::Node* star =
            centred(world, "Star" + std::to_string(i + 1), starRow, kCentre, {-110.0f + 110.0f * i, 0}, {100, 100});
        engine::Image* image = fill(star, glm::vec4(1.0f));
        image->picture = emptyStar;
        image->preserveAspect = true;
        s.stars[static_cast<std::size_t>(i)] = image;
    }

    // No backdrop: a checkpoint race leaves the table empty.
    engine::Node* rows = centred(world, "Rows", page, kTop, {140, -300}, {620, 250});
    for (int i = 0; i < 4; ++i) {
        const float y = 90.0f - 60.0f * static_cast<float>(i);
        s.rankTexts[static_cast<std::size_t>(i)] =
            textWidget(world, "Rank" + std::to_string(i + 1), rows, kCentre, {-110, y}, {360, 54}, "", 30,
                       engine::TextAlignment::MiddleLeft);
        s.timingTexts[static_cast<std::size_t>(i)] =
            textWidget(world, "Timing" + std::to_string(i + 1), rows, kCentre, {190, y}, {220, 54}, "", 30,
                       engine::TextAlignment::MiddleRight);
    }

    engine::Node* rewards = centred(world, "Rewards", page, kTop, {140, -500}, {620, 120});
    const auto rewardLine = [&](const char* name, const char* caption, float y) {
        textWidget(world, std::string(name) + "Caption", rewards, kCentre, {-150, y}, {300, 40}, caption, 28,
                   engine::TextAlignment::MiddleLeft);
        return textWidget(world, name, rewards, kCentre, {170, y}, {240, 40}, "", 30,
                          engine::TextAlignment::MiddleRight);
    };
    s.levelRewardText = rewardLine("LevelReward", "results.race_reward", 40);
    s.bonusRewardText = rewardLine("Bonus", "results.stunt_reward", 0);
    s.totalText = rewardLine("Total", "results.total", -40);
    s.totalText->colour = kGold;

    s.rewardAdsDoubleBTN =
        button(world, "DoubleBTN", page, {0.5f, 0.0f}, {-390, 70}, {220, 76}, "results.double", kButtonWarm);
    s.RetryBTN = button(world, "RetryBTN", page, {0.5f, 0.0f}, {-130, 70}, {220, 76}, "race.retry");
    s.homeButton = button(world, "HomeBTN", page, {0.5f, 0.0f}, {130, 70}, {220, 76}, "race.home");
    s.next2BTN = button(world, "NextBTN", page, {0.5f, 0.0f}, {390, 70}, {220, 76}, "results.next_race");
    s.replayBTN = button(world, "ReplayBTN", page, kTopRight, {-130, -70}, {200, 70}, "replay.watch");

    // Split times against the ghost: filled in by the race's split clock (replay/race_splits.h).
    s.splitsTable = centred(world, "Splits", page, kTop, {-420, -560}, {360, 190});
    for (std::size_t i = 0; i < s.splitTexts.size(); ++i)
        s.splitTexts[i] = textWidget(world, "Split" + std::to_string(i), s.splitsTable, kCentre,
                                     {0, 76.0f - 38.0f * static_cast<float>(i)}, {360, 36}, i == 0 ? "replay.splits" : "",
                                     i == 0 ? 26 : 24);
    page->setActive(false);  // the second page comes with "Game_Complete_UI"
}

void buildResults(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    s.gameOverScreen = screen(world, "GameOver", canvas, {0.0f, 0.0f, 0.0f, 0.35f});
    buildResultsFirstPage(world, s.gameOverScreen, s);
    buildResultsSecondPage(world, s.gameOverScreen, s);
    s.transitionAnimation = s.gameOverScreen->addComponent<engine::Animator>();
    s.transitionAnimation->updateMode = engine::AnimatorUpdateMode::Unscaled;
    s.transitionAnimation->setController(resultsController());
}

void buildTrialPrompt(engine::World& world, engine::Node* canvas, RaceScreen& s) {
    s.trialBikePurchasePrompt = screen(world, "TrialPrompt", canvas, {0.0f, 0.0f, 0.0f, 0.6f});
    engine::Node* box = centred(world, "Box", s.trialBikePurchasePrompt, kCentre, {0, 0}, {700, 360});
    fill(box, kPanel, true);
    textWidget(world, "Title", box, kTop, {0, -60}, {640, 60}, "trial.title", 44);
    textWidget(world, "Offer", box, kCentre, {0, 10}, {640, 50}, "trial.offer", 30);
    s.trialBuy =
        button(world, "BuyBTN", s.trialBikePurchasePrompt, kCentre, {-140, -100}, {240, 76}, "trial.buy", kButtonWarm);
    s.trialClose = button(world, "CloseBTN", s.trialBikePurchasePrompt, kCentre, {140, -100}, {240, 76}, "common.close");
}

void buildLevelSelection(engine::World& world, engine::Node* canvas, int levelCount, RaceScreen& s) {
    s.levelSelectionScreen = screen(world, "LevelSelection", canvas);
    textWidget(world, "Title", s.levelSelectionScreen, kTop, {0, -70}, {800, 70}, "levels.title", 52);
    constexpr int kColumns = 4;
    for (int i = 0; i < levelCount; ++i) {
        const int row = i / kColumns, column = i % kColumns;
        const vec2 at{-375.0f + 250.0f * static_cast<float>(column), 160.0f - 110.0f * static_cast<float>(row)};
        const char* caption = i % 2 == 1 ? "levels.checkpoint_level" : "levels.sprint_level";
        engine::Button* b = button(world, "Level_" + std::to_string(i), s.levelSelectionScreen, kCentre, at,
                                   {230, 90}, caption, i % 2 == 1 ? kButtonWarm : kButton, 26);
        b->node().find("Label")->getComponent<engine::Text>()->setTextId(caption, {{"number", std::to_string(i + 1)}});
        s.levelButtons.push_back(b);
    }
}

}  // namespace

RaceScreen buildRaceScreen(engine::World& world, int levelCount, int riders, engine::Node* parent) {
    RaceScreen s;
    s.canvas = world.createNode("Canvas", parent);
    auto* canvas = s.canvas->addComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    // Later siblings draw over earlier ones and take the pointer first.
    buildCountdown(world, s.canvas, s);
    buildRaceControls(world, s.canvas, riders, s);
    s.ghostSplit = textWidget(world, "GhostSplit", s.canvas, kTop, {0, -170}, {320, 80}, "", 60);
    buildRescueScreen(world, s.canvas, s);
    buildResults(world, s.canvas, s);
    buildTrialPrompt(world, s.canvas, s);
    buildNoVideo(world, s.canvas, s);
    buildPauseMenu(world, s.canvas, s);
    buildLevelSelection(world, s.canvas, levelCount, s);
    return s;
}

}  // namespace content
