/*
 * Builds the race's whole interface as one tree under a single canvas: countdown, riding HUD and
 * pedals, rescue and trial dialogs, results, pause menu and level list. buildRaceScreen() runs one
 * builder function per group; each asks the LayoutBuilder for widgets by layout path and stores
 * the pointers the race needs in the shared RaceScreen. The order of those calls is the drawing
 * order, so it decides which panel covers which. Just the pedals and steering buttons are wired
 * here; the other buttons are handed back unbound. Texts and colours set here are starting values,
 * which the race and applyHudSettings() replace.
 */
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
#include "content/screens/layout_widgets.h"
#include "content/screens/race_hud.h"
#include "content/screens/ui_widgets.h"

namespace content {
namespace {

using namespace ui_widgets;

using glm::vec2;
using glm::vec4;
using K = WidgetKind;

// A held control: a button whose pointer down and up drive a pedal controller.
KestUIController* pedal(engine::Node* n, int direction) {
    // The node must already carry a Button, as the ones from LayoutBuilder::button() do, because
    // the component is used below without a check. `direction` is 1 for throttle and right, -1 for
    // brake and left.
    auto* controller = n->addComponent<KestUIController>();
    controller->direction = direction;
    auto* b = n->getComponent<engine::Button>();
    // The button's callbacks hold a weak reference, so a press that arrives after the controller
    // is gone does nothing instead of reaching a dead object.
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
    // A short pop: up to 1.35 times the size within 0.12 s, then back to exactly 1 at 0.4 s, so
    // the display ends at the size it started from.
    clip->addTrack("", engine::AnimatedProperty::LocalScale, engine::Interpolation::Smooth)
        .key(0.0f, glm::vec3(1.0f))
        .key(0.12f, glm::vec3(1.35f))
        .key(0.4f, glm::vec3(1.0f));
    auto controller = std::make_shared<engine::AnimatorController>();
    // Idle has no clip and is the default state, so the display keeps still until the "3D_Canvas"
    // state is played.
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
    // The tracks find the pages by node name below the animator's node, so "Page1" and "Page2"
    // must match the names under GameOver. A shift of 1400 is more than the canvas's reference
    // width of 1280, which takes a page fully out of view.
    clip->addTrack("Page1", engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, vec2(0.0f))
        .key(kSlide, vec2(-1400.0f, 0.0f));
    // The first page stays active for the whole slide and is switched off at 0.45 s, once it has
    // left; switching it off sooner would cut the movement short.
    clip->addTrack("Page1", engine::AnimatedProperty::Active, engine::Interpolation::Step)
        .key(0.0f, 1.0f)
        .key(kSlide, 0.0f);
    // buildResultsSecondPage() leaves the second page inactive, so the clip has to switch it on at
    // time 0 or it would slide in unseen.
    clip->addTrack("Page2", engine::AnimatedProperty::Active, engine::Interpolation::Step).key(0.0f, 1.0f);
    clip->addTrack("Page2", engine::AnimatedProperty::AnchoredPosition, engine::Interpolation::Smooth)
        .key(0.0f, vec2(1400.0f, 0.0f))
        .key(kSlide, vec2(0.0f));
    auto controller = std::make_shared<engine::AnimatorController>();
    // A resting state without a clip: the first page stays put until "Game_Complete_UI" is played.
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
            // The distance is divided by the radius, giving 0 at the centre and 1 at the rim, so
            // the same fade works for any size.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            // Solid out to 70 % of the radius, then a straight fade to nothing at the rim: at d =
            // 0.85 alpha is (1 - 0.85) / 0.3 = 0.5. The corners lie beyond 1 and stay clear.
            const float a = d >= 1.0f ? 0.0f : d < 0.7f ? 1.0f : (1.0f - d) / 0.3f;
            bmp->setPixel(x, y, {0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * a))});
        }
    return bmp;
}

// Every widget the race screens place from data/layouts/race.json.
constexpr WidgetSpec kWidgets[] = {
    {"CountDown", K::Box},
    {"CountDown/Backing", K::Image},
    {"CountDown/CountDownText", K::Text},
    {"CountDown/TypeOfRaceBack", K::Fill},
    {"CountDown/TypeOfRaceText", K::Text},
    {"BikeUI", K::Box},
    {"BikeUI/Dashboard", K::Box},
    {"BikeUI/Dashboard/Tachometer", K::Image},
    {"BikeUI/Dashboard/Tachometer/Needle", K::Fill},
    {"BikeUI/Dashboard/Tachometer/Hub", K::Image},
    {"BikeUI/Dashboard/Tachometer/Speed", K::Text},
    {"BikeUI/Dashboard/Tachometer/Unit", K::Text},
    {"BikeUI/Dashboard/Tachometer/Gear", K::Text},
    {"BikeUI/Dashboard/Boost", K::Fill},
    {"BikeUI/Dashboard/Boost/Bar", K::Fill},
    {"BikeUI/ClockPanel", K::Fill},
    {"BikeUI/Clock", K::Text},
    {"BikeUI/ClockPanel/Caption", K::Fill},
    {"BikeUI/ClockPanel/Caption/Text", K::Text},
    {"BikeUI/PositionPanel", K::Fill},
    {"BikeUI/Position", K::Text},
    {"BikeUI/ProgressBar", K::Fill},
    {"BikeUI/ProgressBar/EnemyKnob_*", K::Box},
    {"BikeUI/ProgressBar/PlayerKnob", K::Box},
    {"BikeUI/AirTime", K::Fill},
    {"BikeUI/AirTime/Title", K::Text},
    {"BikeUI/AirTime/Value", K::Text},
    {"BikeUI/MaxSpeed", K::Fill},
    {"BikeUI/MaxSpeed/Title", K::Text},
    {"BikeUI/MaxSpeed/Value", K::Text},
    {"BikeUI/CPText", K::Box},
    {"BikeUI/CPText/Value", K::Text},
    {"BikeUI/BackToRoadText", K::Text},
    {"BikeUI/PauseBTN", K::Button},
    {"BikeUI/RaceBTN", K::Button},
    {"BikeUI/BrakeBTN", K::Button},
    {"BikeUI/NoTiltControls", K::Box},
    {"BikeUI/NoTiltControls/LeftBTN", K::Button},
    {"BikeUI/NoTiltControls/RightBTN", K::Button},
    {"GhostSplit", K::Text},
    {"RescueScreen", K::Fill},
    {"RescueScreen/Box", K::Fill},
    {"RescueScreen/Box/Title", K::Text},
    {"RescueScreen/Box/Offer", K::Text},
    {"RescueScreen/AcceptBTN", K::Button},
    {"RescueScreen/RefuseBTN", K::Button},
    {"GameOver", K::Fill},
    {"GameOver/Page1", K::Box},
    {"GameOver/Page1/WonHeading", K::Text},
    {"GameOver/Page1/LostHeading", K::Text},
    {"GameOver/Page1/RaceScreen1", K::Box},
    {"GameOver/Page1/RaceScreen1/Circle", K::Image},
    {"GameOver/Page1/RaceScreen1/Caption", K::Text},
    {"GameOver/Page1/RaceScreen1/RacePosition", K::Text},
    {"GameOver/Page1/CPScreen1", K::Box},
    {"GameOver/Page1/CPScreen1/Caption", K::Text},
    {"GameOver/Page1/CPScreen1/ExtraTime", K::Text},
    {"GameOver/Page1/CPScreen1/Remark", K::Text},
    {"GameOver/Page1/NextBTN", K::Button},
    {"GameOver/Page1/SkipBTN", K::Button},
    {"GameOver/Page2", K::Box},
    {"GameOver/Page2/WonHeading", K::Text},
    {"GameOver/Page2/LostHeading", K::Text},
    {"GameOver/Page2/VictoryText", K::Text},
    {"GameOver/Page2/Position", K::Box},
    {"GameOver/Page2/Position/Value", K::Text},
    {"GameOver/Page2/Position/Suffix", K::Text},
    {"GameOver/Page2/Stars", K::Box},
    {"GameOver/Page2/Stars/Star*", K::Image},
    {"GameOver/Page2/Rows", K::Box},
    {"GameOver/Page2/Rows/Rank*", K::Text},
    {"GameOver/Page2/Rows/Timing*", K::Text},
    {"GameOver/Page2/Rewards", K::Box},
    {"GameOver/Page2/Rewards/LevelRewardCaption", K::Text},
    {"GameOver/Page2/Rewards/LevelReward", K::Text},
    {"GameOver/Page2/Rewards/BonusCaption", K::Text},
    {"GameOver/Page2/Rewards/Bonus", K::Text},
    {"GameOver/Page2/Rewards/TotalCaption", K::Text},
    {"GameOver/Page2/Rewards/Total", K::Text},
    {"GameOver/Page2/DoubleBTN", K::Button},
    {"GameOver/Page2/RetryBTN", K::Button},
    {"GameOver/Page2/HomeBTN", K::Button},
    {"GameOver/Page2/NextBTN", K::Button},
    {"GameOver/Page2/ReplayBTN", K::Button},
    {"GameOver/Page2/Splits", K::Box},
    {"GameOver/Page2/Splits/Split0", K::Text},
    {"GameOver/Page2/Splits/Split*", K::Text},
    {"TrialPrompt", K::Fill},
    {"TrialPrompt/Box", K::Fill},
    {"TrialPrompt/Box/Title", K::Text},
    {"TrialPrompt/Box/Offer", K::Text},
    {"TrialPrompt/BuyBTN", K::Button},
    {"TrialPrompt/CloseBTN", K::Button},
    {"NoVideo", K::Fill},
    {"NoVideo/Box", K::Fill},
    {"NoVideo/Box/Title", K::Text},
    {"NoVideo/Box/Body", K::Text},
    {"NoVideo/OkBTN", K::Button},
    {"PauseMenu", K::Fill},
    {"PauseMenu/Box", K::Fill},
    {"PauseMenu/Box/Title", K::Text},
    {"PauseMenu/Box/PadLost", K::Text},
    {"PauseMenu/ResumeBTN", K::Button},
    {"PauseMenu/RetryBTN", K::Button},
    {"PauseMenu/HomeBTN", K::Button},
    {"PauseMenu/SoundBTN", K::Button},
    {"PauseMenu/SoundBTN/Status", K::Text},
    {"PauseMenu/TouchBTN", K::Button},
    {"PauseMenu/TiltBTN", K::Button},
    {"LevelSelection", K::Fill},
    {"LevelSelection/Title", K::Text},
    {"LevelSelection/Level_*", K::Button},
};

void buildCountdown(LayoutBuilder& b, RaceScreen& s) {
    // The group's node comes first because the widgets after it hang under its path. The backing
    // is then made before the digits, so that it lies behind them.
    b.node("CountDown");
    engine::Image* backing = b.image("CountDown/Backing");
    backing->picture = shownPicture(b.world(), 128, [] { return discPicture(128); });
    s.countDownText = b.text("CountDown/CountDownText");
    // A starting value, so the digits are not blank before the countdown first writes to them.
    s.countDownText->setText("3");
    // The kind of race under the digits, on a strip of its own for the same reason.
    b.fill("CountDown/TypeOfRaceBack");
    s.typeOfRaceText = b.text("CountDown/TypeOfRaceText");
}

void buildRaceControls(engine::World& world, LayoutBuilder& b, int riders, RaceScreen& s) {
    // This node has to exist before the dashboard, which is created as its child.
    s.bikeUI = b.node("BikeUI");
    engine::Node* ui = s.bikeUI;
    // The name "Dashboard" makes the node tree match the layout's "BikeUI/Dashboard/..." paths,
    // and applyHudSettings() reaches the dials through the canvas returned here.
    s.dashboard = buildDashboard(world, b.layout(), ui, "Dashboard");
    // The pedals own the bottom right corner; the dials sit above them, clear of the rider.
    LayoutBuilder::place(*s.dashboard.canvas, b.at("BikeUI/Dashboard"));

    // The panel and the digits are siblings, not parent and child; the panel is made first so that
    // the digits draw over it. The position panel and its text below work the same way.
    b.fill("BikeUI/ClockPanel");
    s.playTimeText = b.text("BikeUI/Clock");
    s.playTimeText->setText("00 : 00 : 00");
    s.clockCaption = &b.fill("BikeUI/ClockPanel/Caption")->node();
    b.text("BikeUI/ClockPanel/Caption/Text", "results.time_left");
    // Hidden along with its text until something switches it on through s.clockCaption.
    s.clockCaption->setActive(false);
    b.fill("BikeUI/PositionPanel");
    s.playerPositionText = b.text("BikeUI/Position");
    s.playerPositionText->setTextId("race.rank", {{"rank", "4"}});

    // The vertical progress bar on the left; markers move between startY and endY.
    // Clear of the steering buttons below it; data/race.json keeps the markers inside it.
    // The markers' colours tell the riders apart: they come from the HUD's palette. One marker
    // per computer rider; a bigger grid repeats the three colours.
    engine::Node* bar = &b.fill("BikeUI/ProgressBar")->node();
    // The standard colours are a starting point for the knobs and the gained time;
    // applyHudSettings() repaints the same widgets with the palette the player chose.
    const HudPalette palette = HudPalette::standard();
    for (int i = 0; i < riders; ++i) {
        // All the knobs share one wildcard layout entry. The index `i` tells the builder which of
        // them is being placed, and the name keeps the nodes apart. With no riders the list stays
        // empty and just the player's knob is made.
        engine::Node* knob = b.node("BikeUI/ProgressBar/EnemyKnob_*", bar, "EnemyKnob_" + std::to_string(i), i);
        fill(knob, palette.rivals[static_cast<std::size_t>(i) % palette.rivals.size()]);
        s.enemyKnobs.push_back(knob);
    }
    // Made after the rivals' knobs, so the player's marker stays on top when riders are level on
    // the bar.
    s.playerPosKnob = b.node("BikeUI/ProgressBar/PlayerKnob");
    fill(s.playerPosKnob, palette.player);

    // The live bonus displays stack under the clock.
    s.airTimeObjs = &b.fill("BikeUI/AirTime")->node();
    b.text("BikeUI/AirTime/Title", "race.air_time");
    s.airTimeText = b.text("BikeUI/AirTime/Value");
    s.airTimeText->setText("0 : 00s");
    // The animator sits on the panel rather than on the value, so the title and the figure pop
    // together.
    s.airTimeAnimator = s.airTimeObjs->addComponent<engine::Animator>();
    s.airTimeAnimator->setController(airTimeController());
    s.maxSpeedObj = &b.fill("BikeUI/MaxSpeed")->node();
    b.text("BikeUI/MaxSpeed/Title", "race.top_speed_time");
    s.maxSpeedText = b.text("BikeUI/MaxSpeed/Value");
    s.maxSpeedText->setText("0 : 00s");
    s.cpTextObj = b.node("BikeUI/CPText");
    s.cpTimeText = b.text("BikeUI/CPText/Value");
    s.cpTimeText->colour = palette.gain;
    s.backToRoadText = b.text("BikeUI/BackToRoadText");
    // Made inactive so the message does not show from the start of the race.
    s.backToRoadText->node().setActive(false);

    s.pauseButton = b.button("BikeUI/PauseBTN", "race.pause");

    // The pedals: the race controller places and sizes them for touch or tilt steering.
    const auto pedalButton = [&](const char* path, const char* caption, int direction, KestUIController*& out) {
        // One call fills two fields: the controller goes out through `out`, for reading the pedal,
        // and the rectangle is returned, for moving and sizing it.
        engine::Button* button = b.button(path, caption);
        out = pedal(&button->node(), direction);
        return button->node().getComponent<engine::RectTransform>();
    };
    // Throttle and brake are the same kind of control with opposite directions, 1 and -1.
    s.raceBTN = pedalButton("BikeUI/RaceBTN", "race.throttle", 1, s.throttle);
    s.brakeBTN = pedalButton("BikeUI/BrakeBTN", "race.brake", -1, s.brake);

    // Steering buttons, used only without tilt.
    s.noTiltControls = b.node("BikeUI/NoTiltControls");
    // Just the controllers are kept for steering: the buttons are shown or hidden together through
    // their parent, s.noTiltControls, and stay where the layout puts them.
    s.steerLeft = pedal(&b.button("BikeUI/NoTiltControls/LeftBTN", "race.left")->node(), -1);
    s.steerRight = pedal(&b.button("BikeUI/NoTiltControls/RightBTN", "race.right")->node(), 1);
}

// The race's dialogs share one shape: a shade over the race, a box with a title and a line of
// text, and their buttons below, each as its layout places it.
struct PromptButton {
    // The last part of the button's layout path below the dialog, for example "AcceptBTN" under
    // "RescueScreen".
    const char* name;
    // A text id, not the words themselves.
    const char* captionId;
};
// Builds one dialog and returns its shade. Box, texts and buttons hang below the shade, so
// switching that one node shows or hides the whole dialog. If `made` is given, the buttons are
// appended in the order of `buttons`, which the callers rely on when they pick them by index.
engine::Node* prompt(LayoutBuilder& b, const std::string& name, const char* titleId, const char* lineName,
                     const char* lineId, std::initializer_list<PromptButton> buttons,
                     std::vector<engine::Button*>* made = nullptr) {
    engine::Node* shade = &b.fill(name, true)->node();
    b.fill(name + "/Box", true);
    b.text(name + "/Box/Title", titleId);
    b.text(name + "/Box/" + lineName, lineId);
    for (const PromptButton& p : buttons) {
        engine::Button* button = b.button(name + "/" + p.name, p.captionId);
        if (made) made->push_back(button);
    }
    return shade;
}

void buildPauseMenu(LayoutBuilder& b, RaceScreen& s) {
    s.pauseUI = &b.fill("PauseMenu", true)->node();
    b.fill("PauseMenu/Box", true);
    b.text("PauseMenu/Box/Title", "race.pause");
    s.resumeButton = b.button("PauseMenu/ResumeBTN", "common.continue");
    s.pauseRetryButton = b.button("PauseMenu/RetryBTN", "race.retry");
    s.pauseHomeButton = b.button("PauseMenu/HomeBTN", "race.home");
    s.soundButton = b.button("PauseMenu/SoundBTN", "race.sound");
    // The status is a text of its own inside the sound button, so it can change between on and off
    // without touching the button's caption.
    s.soundStatusText = b.text("PauseMenu/SoundBTN/Status", "settings.on");
    // The race paints the chosen setting white and the other grey: the layout gives them
    // captions that read on both.
    s.touchButton = b.button("PauseMenu/TouchBTN", "race.touch");
    // The images are kept beside the buttons because the race recolours them to mark the chosen
    // steering.
    s.tchImage = s.touchButton->node().getComponent<engine::Image>();
    s.tiltButton = b.button("PauseMenu/TiltBTN", "race.tilt");
    s.tiltImage = s.tiltButton->node().getComponent<engine::Image>();
    // Shown when a pad pulled out paused the race.
    s.padLostText = b.text("PauseMenu/Box/PadLost", "race.pad_lost");
    // Just the root is switched off. The widgets below stay active themselves and appear as soon
    // as the root is switched on.
    s.pauseUI->setActive(false);
}

void buildRescueScreen(LayoutBuilder& b, RaceScreen& s) {
    std::vector<engine::Button*> buttons;
    // The dialog is left active here, unlike the no-video and pause panels, so its first
    // visibility is up to whoever holds s.rescueScreen.
    s.rescueScreen = prompt(b, "RescueScreen", "rescue.title", "Offer", "rescue.offer",
                            {{"AcceptBTN", "rescue.accept"}, {"RefuseBTN", "rescue.refuse"}}, &buttons);
    // The indices follow the button list above: reorder that list and accepting would be bound to
    // the refuse button.
    s.rescueAccept = buttons[0];
    s.rescueRefuse = buttons[1];
}

void buildTrialPrompt(LayoutBuilder& b, RaceScreen& s) {
    std::vector<engine::Button*> buttons;
    // Left active like the rescue dialog, and its buttons are picked by their place in the list in
    // the same way: buy first, close second.
    s.trialBikePurchasePrompt = prompt(b, "TrialPrompt", "trial.title", "Offer", "trial.offer",
                                       {{"BuyBTN", "trial.buy"}, {"CloseBTN", "common.close"}}, &buttons);
    s.trialBuy = buttons[0];
    s.trialClose = buttons[1];
}

void buildNoVideo(LayoutBuilder& b, RaceScreen& s) {
    std::vector<engine::Button*> buttons;
    s.noVideo = prompt(b, "NoVideo", "no_video.title", "Body", "no_video.body", {{"OkBTN", "common.ok"}}, &buttons);
    s.noVideoOk = buttons[0];
    // Starts hidden; showing it takes one call on the shade node.
    s.noVideo->setActive(false);
}

// Two headings, shown by the outcome, in the HUD palette's colours.
void headings(LayoutBuilder& b, const std::string& page, engine::Node*& won, engine::Node*& lost) {
    // Both headings are made on the given page and neither is hidden here, so the outcome has to
    // switch one of them off. The nodes are handed back, not the texts, because showing and hiding
    // works on nodes; applyHudSettings() looks up the Text again to recolour it.
    engine::Text* wonText = b.text(page + "/WonHeading", "results.won");
    wonText->colour = HudPalette::standard().wonHeading;
    won = &wonText->node();
    engine::Text* lostText = b.text(page + "/LostHeading", "results.lost");
    lostText->colour = HudPalette::standard().loss;
    lost = &lostText->node();
}

// A soft white disc behind the place on the first page.
std::shared_ptr<engine::Bitmap> circlePicture() {
    auto disc = std::make_shared<engine::Bitmap>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Pixels run from 0 to 127, so 63.5 is the exact middle of the bitmap and the disc
            // comes out symmetrical.
            const float dx = static_cast<float>(x) - 63.5f, dy = static_cast<float>(y) - 63.5f;
            // Solid up to radius 62 and gone at 63. The outermost pixels start at 63.5, so the
            // soft edge is never cut off by the bitmap's border.
            const float a = engine::mathf::clamp01(63.0f - std::sqrt(dx * dx + dy * dy));
            disc->setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    return disc;
}

void buildResultsFirstPage(LayoutBuilder& b, RaceScreen& s) {
    b.node("GameOver/Page1");
    headings(b, "GameOver/Page1", s.screen1WonHeading, s.screen1LostHeading);

    // The page holds two alternative bodies, this one for a finishing place and CPScreen1 for the
    // time left. Both are built active, and the race picks the one that suits its kind.
    s.raceScreen1 = b.node("GameOver/Page1/RaceScreen1");
    s.screen2Circle = b.image("GameOver/Page1/RaceScreen1/Circle");
    s.screen2Circle->picture = shownPicture(b.world(), 128, circlePicture);
    b.text("GameOver/Page1/RaceScreen1/Caption", "results.place");
    s.racePositionScr1Text = b.text("GameOver/Page1/RaceScreen1/RacePosition");

    s.cpScreen1 = b.node("GameOver/Page1/CPScreen1");
    b.text("GameOver/Page1/CPScreen1/Caption", "results.time_left");
    s.cpExtraTimeText = b.text("GameOver/Page1/CPScreen1/ExtraTime");
    s.cpRemarkText = b.text("GameOver/Page1/CPScreen1/Remark");

    s.nextButtonFirst = b.button("GameOver/Page1/NextBTN", "common.continue");
    // Despite its name, nextButtonSecond is the skip button on this first page; the second page's
    // own button is s.next2BTN.
    s.nextButtonSecond = b.button("GameOver/Page1/SkipBTN", "results.next_race");
}

void buildResultsSecondPage(LayoutBuilder& b, RaceScreen& s) {
    engine::Node* page = b.node("GameOver/Page2");
    headings(b, "GameOver/Page2", s.wonHeading, s.lostHeading);
    s.victoryText = b.text("GameOver/Page2/VictoryText");

    b.node("GameOver/Page2/Position");
    s.positionText = b.text("GameOver/Page2/Position/Value");
    s.positionExtensionText = b.text("GameOver/Page2/Position/Suffix");

    engine::Node* starRow = b.node("GameOver/Page2/Stars");
    // Each picture is requested once and shared by the stars. The empty one is set on all three
    // now, while the gold one is kept in s.starComplete to be swapped in for the stars that are
    // earned.
    auto emptyStar = shownPicture(b.world(), 96, [] { return starPicture(96, {90, 90, 100, 255}); });
    s.starComplete = shownPicture(b.world(), 96, [] { return starPicture(96, {255, 210, 50, 255}); });
    for (int i = 0; i < 3; ++i) {
        const std::string path = "GameOver/Page2/Stars/Star*";
        // The three stars share a wildcard entry, which can still give each its own colour through
        // colourOf(i). Node names count from 1 while the index counts from 0, so i = 0 makes
        // "Star1".
        engine::Image* image = fill(b.node(path, starRow, "Star" + std::to_string(i + 1), i), b.at(path).colourOf(i));
        image->picture = emptyStar;
        image->preserveAspect = true;
        s.stars[static_cast<std::size_t>(i)] = image;
    }

    // No backdrop: a checkpoint race leaves the table empty.
    engine::Node* rows = b.node("GameOver/Page2/Rows");
    // Always four rows, each a rank and a time at the same index in the two arrays. The texts are
    // created under `rows`, so the table can be moved or hidden as one.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        s.rankTexts[static_cast<std::size_t>(i)] = b.text("GameOver/Page2/Rows/Rank*", rows, "Rank" + n, "", i);
        s.timingTexts[static_cast<std::size_t>(i)] = b.text("GameOver/Page2/Rows/Timing*", rows, "Timing" + n, "", i);
    }

    b.node("GameOver/Page2/Rewards");
    const auto rewardLine = [&](const std::string& name, const char* caption) {
        // The caption's path is the value's path with "Caption" added, so "Bonus" needs both
        // "Bonus" and "BonusCaption" in the layout. Just the value is returned, since the caption
        // does not change.
        b.text("GameOver/Page2/Rewards/" + name + "Caption", caption);
        return b.text("GameOver/Page2/Rewards/" + name);
    };
    s.levelRewardText = rewardLine("LevelReward", "results.race_reward");
    s.bonusRewardText = rewardLine("Bonus", "results.stunt_reward");
    s.totalText = rewardLine("Total", "results.total");

    s.rewardAdsDoubleBTN = b.button("GameOver/Page2/DoubleBTN", "results.double");
    s.RetryBTN = b.button("GameOver/Page2/RetryBTN", "race.retry");
    s.homeButton = b.button("GameOver/Page2/HomeBTN", "race.home");
    s.next2BTN = b.button("GameOver/Page2/NextBTN", "results.next_race");
    // The second page has its own retry and home buttons, separate from those in the pause menu,
    // so each set has to be bound.
    s.replayBTN = b.button("GameOver/Page2/ReplayBTN", "replay.watch");

    // Split times against the ghost: filled in by the race's split clock (replay/race_splits.h).
    s.splitsTable = b.node("GameOver/Page2/Splits");
    // Entry 0 is the table's heading and has its own layout entry; the split lines proper start at
    // 1.
    s.splitTexts[0] = b.text("GameOver/Page2/Splits/Split0", "replay.splits");
    for (std::size_t i = 1; i < s.splitTexts.size(); ++i)
        s.splitTexts[i] = b.text("GameOver/Page2/Splits/Split*", s.splitsTable, "Split" + std::to_string(i), "",
                                 static_cast<int>(i) - 1);
    page->setActive(false);  // the second page comes with "Game_Complete_UI"
}

void buildResults(LayoutBuilder& b, RaceScreen& s) {
    s.gameOverScreen = &b.fill("GameOver", true)->node();
    buildResultsFirstPage(b, s);
    buildResultsSecondPage(b, s);
    // The animator belongs on the GameOver node because the clip's page names are looked up from
    // there.
    s.transitionAnimation = s.gameOverScreen->addComponent<engine::Animator>();
    // At the results' time scale of 0.1 a scaled animator would stretch the 0.45 s slide to 4.5 s.
    s.transitionAnimation->updateMode = engine::AnimatorUpdateMode::Unscaled;
    s.transitionAnimation->setController(resultsController());
}

void buildLevelSelection(LayoutBuilder& b, int levelCount, RaceScreen& s) {
    s.levelSelectionScreen = &b.fill("LevelSelection", true)->node();
    b.text("LevelSelection/Title", "levels.title");
    for (int i = 0; i < levelCount; ++i) {
        // Levels alternate, starting with a sprint: index 0 is sprint level 1, index 1 is
        // checkpoint level 2, and so on. The race's own choice of kind per level has to follow the
        // same pattern for the captions to be right.
        const char* caption = i % 2 == 1 ? "levels.checkpoint_level" : "levels.sprint_level";
        engine::Button* button =
            b.button("LevelSelection/Level_*", s.levelSelectionScreen, "Level_" + std::to_string(i), caption, i);
        // The button was made with the bare caption id, which has no number to fill in, so the
        // label is set again with the level counted from 1. This relies on the button having a
        // child named "Label" that carries a Text.
        button->node().find("Label")->getComponent<engine::Text>()->setTextId(caption,
                                                                               {{"number", std::to_string(i + 1)}});
        // The position in the list equals the level's index, so a button can be bound to its level
        // by counting.
        s.levelButtons.push_back(button);
    }
}

}  // namespace

// The view points at a constant table that lives as long as the program, so callers may keep it. A
// widget added to the builders above needs a row here with the kind it is built as.
std::span<const WidgetSpec> raceScreenWidgets() { return kWidgets; }

// Returns plain pointers into the scene, so they are good only while the canvas and its nodes
// exist. `riders` counts the computer riders, not the player, and `levelCount` sets how many level
// buttons are made.
RaceScreen buildRaceScreen(engine::World& world, int levelCount, const ScreenLayout& layout, int riders,
                           engine::Node* parent) {
    RaceScreen s;
    s.canvas = world.createNode("Canvas", parent);
    auto* canvas = s.canvas->addComponent<engine::Canvas>();
    // The same reference size and match as the dashboard's own canvas, so the dials keep their
    // proportions whether they stand alone or inside this one.
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    LayoutBuilder b(world, layout, s.canvas);
    // Later siblings draw over earlier ones and take the pointer first.
    buildCountdown(b, s);
    buildRaceControls(world, b, riders, s);
    // Made after the riding controls and before the dialogs, so the split shows over the HUD but
    // is covered by any dialog that opens.
    s.ghostSplit = b.text("GhostSplit");
    buildRescueScreen(b, s);
    buildResults(b, s);
    buildTrialPrompt(b, s);
    buildNoVideo(b, s);
    // The pause menu comes after the results and the dialogs, so it covers them and gets the
    // pointer first; the level list after it covers the pause menu too.
    buildPauseMenu(b, s);
    buildLevelSelection(b, levelCount, s);
    return s;
}

}  // namespace content
