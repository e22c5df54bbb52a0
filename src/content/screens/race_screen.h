#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "content/loaders/screen_layout_file.h"
#include "content/screens/race_dashboard.h"

namespace engine {
class Animator;
class Bitmap;
class Button;
class Image;
class Node;
class RectTransform;
class Text;
class World;
}  // namespace engine
class KestUIController;

namespace content {

// The race scene's screens as widget nodes on one canvas ("Canvas", 1280 x 720 reference),
// laid out and labelled but not yet wired: race_scene.cpp hands them to the race components
// and binds the buttons. Pointers belong to the scene. Node paths (for scripts):
//   Canvas/CountDown                 countdown panel: CountDownText, TypeOfRaceText
//   Canvas/BikeUI                    race controls and displays, hidden until "GO!":
//     Dashboard, Clock, Position, ProgressBar (PlayerKnob, EnemyKnob_0..2),
//     AirTime, MaxSpeed, CPText, PauseBTN, RaceBTN, BrakeBTN,
//     NoTiltControls (LeftBTN, RightBTN)
//   Canvas/PauseMenu                 ResumeBTN, RetryBTN, HomeBTN, SoundBTN (Status),
//                                    TouchBTN, TiltBTN, Box/PadLost (a pad was pulled out)
//   Canvas/RescueScreen              AcceptBTN, RefuseBTN
//   Canvas/NoVideo                   no rewarded advert could be watched: OkBTN
//   Canvas/GameOver                  Page1 (WonHeading, LostHeading, RaceScreen1, CPScreen1,
//                                    NextBTN, SkipBTN), Page2 (WonHeading, LostHeading,
//                                    VictoryText, Position, Stars, Rows, Rewards, DoubleBTN,
//                                    NextBTN, RetryBTN, HomeBTN, ReplayBTN, Splits)
//   Canvas/TrialPrompt               BuyBTN, CloseBTN
//   Canvas/LevelSelection            Level_0 .. Level_<n-1>
struct RaceScreen {
    engine::Node* canvas = nullptr;

    // Countdown.
    engine::Text* countDownText = nullptr;  // its parent is the panel
    engine::Text* typeOfRaceText = nullptr;

    // Race screen.
    engine::Node* bikeUI = nullptr;
    Dashboard dashboard;
    engine::Text* playTimeText = nullptr;
    // "剩余时间" beside the clock: a checkpoint race's clock counts down (shown by the scene
    // only in those races).
    engine::Node* clockCaption = nullptr;
    engine::Text* playerPositionText = nullptr;
    engine::Node* playerPosKnob = nullptr;
    std::vector<engine::Node*> enemyKnobs;  // one progress marker per computer rider
    engine::Node* airTimeObjs = nullptr;
    engine::Text* airTimeText = nullptr;
    engine::Animator* airTimeAnimator = nullptr;  // state "3D_Canvas"
    engine::Node* maxSpeedObj = nullptr;
    engine::Text* maxSpeedText = nullptr;
    engine::Node* cpTextObj = nullptr;
    engine::Text* cpTimeText = nullptr;
    engine::Text* backToRoadText = nullptr;  // why "back to the road" was refused; hidden
    engine::Button* pauseButton = nullptr;
    engine::RectTransform* raceBTN = nullptr;   // throttle, KestUIController direction 1
    engine::RectTransform* brakeBTN = nullptr;  // brake, direction -1
    KestUIController* throttle = nullptr;
    KestUIController* brake = nullptr;
    engine::Node* noTiltControls = nullptr;
    KestUIController* steerLeft = nullptr;   // direction -1
    KestUIController* steerRight = nullptr;  // direction 1

    // Pause menu.
    engine::Node* pauseUI = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* pauseRetryButton = nullptr;
    engine::Button* pauseHomeButton = nullptr;
    engine::Button* soundButton = nullptr;
    engine::Text* soundStatusText = nullptr;
    engine::Button* touchButton = nullptr;
    engine::Button* tiltButton = nullptr;
    engine::Image* tchImage = nullptr;
    engine::Image* tiltImage = nullptr;
    engine::Text* padLostText = nullptr;

    // Rescue screen.
    engine::Node* rescueScreen = nullptr;
    engine::Button* rescueAccept = nullptr;
    engine::Button* rescueRefuse = nullptr;

    // Told when a rewarded advert (the rescue, the double reward) failed or was unavailable.
    engine::Node* noVideo = nullptr;
    engine::Button* noVideoOk = nullptr;

    // Results.
    engine::Node* gameOverScreen = nullptr;
    engine::Animator* transitionAnimation = nullptr;  // "Game_Complete_UI": the second page
    engine::Node* screen1WonHeading = nullptr;
    engine::Node* screen1LostHeading = nullptr;
    engine::Node* raceScreen1 = nullptr;
    engine::Text* racePositionScr1Text = nullptr;
    engine::Image* screen2Circle = nullptr;
    engine::Node* cpScreen1 = nullptr;
    engine::Text* cpExtraTimeText = nullptr;
    engine::Text* cpRemarkText = nullptr;
    engine::Button* nextButtonFirst = nullptr;   // to the second page
    engine::Button* nextButtonSecond = nullptr;  // straight to the next race
    engine::Node* wonHeading = nullptr;
    engine::Node* lostHeading = nullptr;
    engine::Text* victoryText = nullptr;
    engine::Text* positionText = nullptr;
    engine::Text* positionExtensionText = nullptr;
    std::array<engine::Image*, 3> stars{};
    std::shared_ptr<engine::Bitmap> starComplete;
    std::array<engine::Text*, 4> rankTexts{};
    std::array<engine::Text*, 4> timingTexts{};
    engine::Text* levelRewardText = nullptr;
    engine::Text* bonusRewardText = nullptr;
    engine::Text* totalText = nullptr;
    engine::Button* rewardAdsDoubleBTN = nullptr;
    engine::Button* next2BTN = nullptr;
    engine::Button* replayBTN = nullptr;  // results: watch the race just ridden
    engine::Text* ghostSplit = nullptr;   // race: the difference to the ghost at a split
    engine::Node* splitsTable = nullptr;  // results: split times against the ghost
    std::array<engine::Text*, 5> splitTexts{};  // caption line, then one per split
    engine::Button* RetryBTN = nullptr;
    engine::Button* homeButton = nullptr;

    // Trial-bike prompt.
    engine::Node* trialBikePurchasePrompt = nullptr;
    engine::Button* trialBuy = nullptr;
    engine::Button* trialClose = nullptr;

    // Built-in level chooser.
    engine::Node* levelSelectionScreen = nullptr;
    std::vector<engine::Button*> levelButtons;  // one per level, in level order
};

// Builds the screens under `parent` (null: a root of the scene being built). levelCount is
// the number of buttons of the level chooser, riders the computer riders' progress markers.
// Every panel but the countdown starts shown, as
// a scene is authored (the race controller hides what it must at set-up); the pause menu
// starts hidden.
// Where each widget sits and how it looks comes from `layout` (data/layouts/race.json), which
// lists exactly raceScreenWidgets().
RaceScreen buildRaceScreen(engine::World& world, int levelCount, const ScreenLayout& layout, int riders = 3,
                           engine::Node* parent = nullptr);
std::span<const WidgetSpec> raceScreenWidgets();

}  // namespace content
