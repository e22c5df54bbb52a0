#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/routine.h"
#include "race/rank_manager.h"

namespace engine {
class Animator;
class Bitmap;
class Button;
class Camera;
class Image;
class MeshRenderer;
class Node;
class RectTransform;
class Text;
}  // namespace engine
namespace platform {
class KeyValueStore;
}
class BikeCamera;
class BikeControl;
class Player_DB;
class Starting_Effect;

// The race scene's controller: turns the menu scene's choices (bike, skin, level) into a
// ready race, runs the camera sweep and the countdown, hands control to the riders, serves
// the steering and sound settings, pause, the checkpoint-race rescue and the ways out of the
// race, and shows the results screen with its rewards, stars, best times and unlocks.
//
// The scene sets every field before the node wakes (build it inactive, or fill the fields
// during the scene build): creation reads the settings and the widgets at once.
//
// Source files by concern: menu_manager.cpp (set-up, countdown, controls, the frame step),
// menu_manager_results.cpp (results screen), menu_manager_pause.cpp (pause, sound, rescue,
// leaving), menu_manager_operations.cpp (operations called by name).
class Menu_Manager : public engine::Component {
public:
    using NodeRef = engine::Weak<engine::Node>;
    using TextRef = engine::Weak<engine::Text>;
    using ImageRef = engine::Weak<engine::Image>;
    using ButtonRef = engine::Weak<engine::Button>;

    // One entry of the level table; the level index is its position in allLevels.
    struct levels {
        std::string name;                // for the scene's author only
        int32_t startPoint = 0;          // path index where the race starts
        int32_t endPoint = 0;            // path index where it ends; below startPoint in reverse
        NodeRef obstacles;               // the level's own scenery set; only the chosen one is on
        std::vector<NodeRef> opponents;  // computer riders (bike nodes with an AI_Movement); three
        int32_t reward3 = 0;             // coins: third place / one star
        int32_t reward2 = 0;             // coins: second place / two stars
        int32_t reward1 = 0;             // coins: first place / three stars
        float startTime = 0.0f;          // seconds on the clock at the start (checkpoint race)
        float timePerCP = 0.0f;          // seconds each checkpoint adds
        float stars3Time = 0.0f;         // seconds left at the finish for the third star
        float stars2Time = 0.0f;         // seconds left at the finish for the second star
    };

    NodeRef levelSelectionScreen;  // built-in chooser, shown only without Player_DB
    NodeRef gameOverScreen;
    NodeRef cpScreen1;    // checkpoint results panel
    NodeRef raceScreen1;  // sprint results panel
    int32_t checkPointsPassed = 0;
    NodeRef screen1LostHeading, screen1WonHeading, lostHeading, wonHeading;
    TextRef positionText, positionExtensionText;
    TextRef levelRewardText, bonusRewardText, totalText;
    TextRef victoryText;
    TextRef cpExtraTimeText, cpRemarkText;
    TextRef racePositionScr1Text;
    ImageRef star1, star2, star3;
    std::shared_ptr<engine::Bitmap> starComplete;  // picture of an earned star
    engine::Weak<BikeCamera> theBikeCam;           // its node carries the sweep and the camera filters
    engine::Weak<Starting_Effect> camSE;           // found at creation
    TextRef rank1Txt, rank2Txt, rank3Txt, rank4Txt;
    TextRef timing1Txt, timing2Txt, timing3Txt, timing4Txt;
    ImageRef screen2Circle;  // sprint results decoration
    std::vector<levels> allLevels;
    std::vector<engine::Weak<BikeControl>> playerBikes;  // indexed like the garage's bike choice
    std::vector<engine::Material> playerSkins;           // indexed like the garage's rider choice
    engine::Weak<BikeControl> thePlayerBike;             // chosen
    engine::Weak<Player_DB> theDB;                       // found before the first frame, or none
    int32_t bikeChoice = 0;
    int32_t skinChoice = 0;
    engine::Weak<engine::MeshRenderer> playerRenderer;  // the rider's body mesh, found
    int32_t currentLevelIndex = 0;
    TextRef countDownText;  // its parent node is the countdown panel
    TextRef typeOfRaceText;
    float countDownIncSpeed = 0.02f;  // growth of the countdown text's scale per frame
    float colorFadeSpeed = 0.02f;     // loss of the countdown text's opacity per frame
    bool incSize = false;
    glm::vec4 fontColor{0.0f};
    // The colours that tell the outcome on the results: the words "you won" / "you lost" and
    // the player's own row of the standings. The HUD palette (the colour-blind setting) sets them.
    glm::vec4 wonColour{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 lostColour{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 playerRowColour{1.0f, 1.0f, 0.0f, 1.0f};
    float colorAlpha = 1.0f;
    NodeRef pauseUI;
    bool isPaused = false;  // pause or results slow-down in progress
    NodeRef bikeUI;
    float minTimeScale = 0.0f;     // floor of the slow-down: 0 paused, 0.1 under the results
    int32_t customBikeChoice = 0;  // bike used without Player_DB
    bool checkPointRace = false;
    ButtonRef nextButtonFirst, nextButtonSecond, RetryBTN, rewardAdsDoubleBTN, next2BTN;
    engine::Weak<engine::Animator> transitionAnimation;  // results page one to page two
    bool hasWon = false;
    ImageRef tchImage, tiltImage;
    bool hasBegun = false;
    std::vector<std::string> botNames;  // names for the computer riders' results rows
    NodeRef RewardedSaveScreen;         // the rescue screen
    bool soundOn = true;
    TextRef soundStatusText;
    NodeRef noTiltControls;
    engine::Weak<engine::RectTransform> raceBTN, brakeBTN;
    int32_t noTimesFirst = 0;            // "PL_FIRST"
    int32_t noRacesWithoutCrashing = 0;  // "PL_NO_CRASH"
    NodeRef trialBikePurchasePrompt;
    NodeRef videoAdUnavailUI;  // "no video": a rewarded advert failed or was unavailable

    // Set-up and the start.
    void ChooseLevel(int i);
    void EnableLevelSelection(bool flag);
    engine::Routine StartCountDown(int i);
    void BeginMatch(int i);
    engine::Routine IncreaseSmoothSpeed();
    void SetControlsTo(int i);

    // Results.
    void ShowGameOverScreen();
    void CalculatePlayerTimings(engine::Text& t, const Rank_Manager& rm);
    void CalculatePlayerTimings(engine::Text& t, float passedTime);
    void NextGameResults();
    void DoubleFinalResult();
    void PlayNextRace();
    // The first page's "next race": after a trial ride the second page and its buy prompt come
    // first, so the offer is seen once (straight on, the trial's prompt was never shown).
    void NextRaceFromFirstPage();

    // Pause, sound, rescue, trial prompt and leaving.
    void PauseGame(bool flag);
    void finishingPause();
    void ToggleSound();
    void Replay(int entry);
    void Home();
    void HomePause();
    void EnableRewardedScreen(bool flag);
    void ResumeGameRewarded();
    void EndGameRewarded();
    void ShowTrialBikePromptWindow(bool flag);
    void ShowVideoAdWarning(bool flag);
    void ConfimPurchasingTrialBike();

    // The button operations by name, for scripted runs: "PauseGame" with "true", "Replay"
    // with "0", "ResumeGameRewarded" without an argument. Int and bool arguments are parsed
    // strictly ("1", "-2"; "true"/"false"/"1"/"0"). False, with a message naming what was
    // wrong, for an unknown name or a missing, surplus or malformed argument.
    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();

    void awake() override;
    void start() override;
    void update() override;

private:
    platform::KeyValueStore* store() const;  // null in a world without a store (logged once)
    int32_t readInt(std::string_view key) const;
    void writeInt(std::string_view key, int32_t value);
    engine::Camera* raceCamera() const;  // the engine camera on theBikeCam's node
    void setListenerVolume(float gain);  // skipped without an audio system
    void applyPedalLayout(bool tilt);
    void slowDownStep();
    // Level keys name the level raced: Player_DB's choice, else currentLevelIndex.
    int32_t resultsLevel() const;
    bool levelInTable(int32_t level) const;
    // A race on a bike ridden on trial spends the trial and moves the choice back to an owned bike.
    void useTrialRide(Player_DB& db);
    void holdUnderAdvert();
    // Results helpers.
    int32_t checkpointResults(float passedTime);
    int32_t sprintResults(const Rank_Manager& rm);
    std::string drawBotName(std::vector<std::string>& pool);
    void writeBotRow(int row, const std::string& name, const Rank_Manager::RiderTime& time);
    void writeRivalRows(int32_t rank, const Rank_Manager& rm);
    void writePlayerRow(int row, int32_t place, const Rank_Manager& rm);
    void clearRow(int row);
    void showOutcome(int32_t reward, int32_t bonus);

    mutable bool missingStoreLogged_ = false;
    bool resultsShown_ = false;  // guards the results against a second call in one race
    bool doublePaid_ = false;    // the double reward pays once
    int generatedNames_ = 0;     // fallback rider names drawn so far
    bool advertHold_ = false;    // an advert covers the screen; the time scale is held at 0
    float heldTimeScale_ = 1.0f;  // the scale to go back to when it is gone
};
