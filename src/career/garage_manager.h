#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "career/garage_bike_stats.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "career/rider_idles_garage.h"
#include "career/special_offer_manager.h"
#include "engine/animation/animator.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// The garage of the menu scene: browsing the bikes on the turntable and the rider skins,
// buying them with coins, the three upgrades of the shown bike, and the camera that glides
// between the overview, the upgrade close-ups and the rider view. It sits beside the main
// menu's controller and runs for as long as the menu scene is loaded.
class Garage_Manager : public engine::Component {
public:
    // The bike panel's widgets.
    struct bikeStats {
        engine::Weak<engine::Text> bikeNameHeading;
        engine::Weak<engine::Text> bikeCostText;
        engine::Weak<engine::Image> bikeEngineBar;  // horizontal scale shows the level
        engine::Weak<engine::Text> bikeEngineText;  // price of the next upgrade
        engine::Weak<engine::Image> bikeBrakesBar;
        engine::Weak<engine::Text> bikeBrakesText;
        engine::Weak<engine::Image> bikeTyresBar;
        engine::Weak<engine::Text> bikeTyresText;
        // The areas' upgrade buttons: pressable only on an owned bike below the top level
        // (anything else was refused without a word).
        engine::Weak<engine::Button> bikeEngineButton;
        engine::Weak<engine::Button> bikeBrakesButton;
        engine::Weak<engine::Button> bikeTyresButton;
    };

    // Camera states (currentPos).
    static constexpr int kOverview = 0;
    static constexpr int kEngineView = 1;
    static constexpr int kTyreView = 2;
    static constexpr int kBrakesView = 3;
    static constexpr int kRiderView = 4;
    static constexpr int kSkinsForSale = 4;  // skins 1 .. 4; skin 0 is free

    std::vector<engine::Weak<engine::Node>> allBikes;  // browsing order = Player_DB.bikeChoice
    std::vector<engine::Material> allRiders;           // skin materials, browsing order = skinChoice
    std::vector<int> riderCosts;                       // skin r costs entry r - 1
    std::vector<std::string> riderUnlockPPs;           // skin r's ownership flag is entry r - 1
    std::array<bool, kSkinsForSale> isRiderUnlocked{};
    engine::Weak<engine::Text> riderPriceText;
    int currentBikeIndex = 0;
    int currentRiderIndex = 0;
    engine::Weak<engine::MeshRenderer> riderRen;  // the garage rider's suit, wearing the shown skin
    engine::Weak<Rider_Idles_Garage> rig;
    bikeStats bikeTexts;
    engine::Weak<Garage_Bike_Stats> currentBike;
    engine::Weak<Player_DB> theDB;
    engine::Weak<engine::Camera> theCam;
    // Our cameras carry depth of field as one of their own filters: camDOF is the camera
    // whose filter the garage switches (theCam's).
    engine::Weak<engine::Camera> camDOF;
    glm::vec3 camStartPos{0.0f};
    glm::vec3 camStartRot{0.0f};  // Euler angles, degrees
    int currentPos = kOverview;
    float lerpSpeed = 5.0f;  // glide rate per second
    glm::vec3 targetPos{0.0f};
    glm::vec3 targetRot{0.0f};
    bool calledOnce = false;
    engine::Weak<engine::Node> garageUI;
    engine::Weak<engine::Node> updateUI;
    engine::Weak<engine::Text> upadteUIText;
    engine::Weak<engine::Node> lockIMG;
    // The rider view's lock (beside the rider's price); without one the rider view uses lockIMG.
    engine::Weak<engine::Node> riderLockIMG;
    engine::Weak<engine::Node> buyBTN;
    int playerMoney = 0;
    engine::Weak<engine::Node> purchaseWindow;
    engine::Weak<engine::Text> purchaseText;
    // The dialogs' "yes" buttons and the captions of their ways out (on the "no" buttons, which
    // stand mirrored to "yes"): a dialog for something the player cannot pay says how many
    // coins are missing, hides "yes" and reads "close" in the middle.
    engine::Weak<engine::Node> purchaseYesBTN;
    engine::Weak<engine::Text> purchaseNoText;
    engine::Weak<engine::Node> upgradeYesBTN;
    engine::Weak<engine::Text> upgradeNoText;
    engine::Weak<engine::Node> upgradeStatsHud;
    engine::Weak<engine::Animator> garageAnime;
    engine::Weak<engine::Animator> levelAnime;
    int currentEngineCost = 0;
    int currentBrakesCost = 0;
    int currentTyresCost = 0;
    engine::Weak<engine::Node> levelSelectionInterface;
    engine::Weak<engine::Node> characterSelectionCamPos;
    engine::Weak<Info_Prompter> theIF;
    // The garage set, which the main menu shows; the garage hides it for level selection.
    engine::Weak<engine::Node> garageOBJ;
    // Shows the coin balance; refreshed with playerMoney.
    engine::Weak<engine::Text> coinsText;
    // The rider-price panel (holding riderPriceText): shown only in the rider view.
    engine::Weak<engine::Node> riderPriceUI;
    // What the shown bike or skin needs before it can be raced (trial ride, buy first), on
    // its panel ownershipNote (the text's own node without one); hidden for what is owned.
    engine::Weak<engine::Text> ownershipText;
    engine::Weak<engine::Node> ownershipNote;
    // The running special offer's discount on the shown bike ("限时优惠 -30%  原价 3000");
    // hidden without one.
    engine::Weak<engine::Text> offerPriceText;
    // The menu's special offer, found at set-up; without one every bike costs its price.
    engine::Weak<Special_Offer_Manager> offer;

    void start() override;
    void update() override;

    void DisplayNextBike();
    void DisplayPrevBike();
    void FillValuesForCurrentBike();
    void BuyBike();
    void ConfirmBuying();
    void CancelBuying();
    void GoNextToCharacterSelection();
    void GoNextToLevelSelection();
    void LevelsBack();
    void GoBack();
    void ResetCamera();
    void InitializeRiderLocks();

    void UpgradeEngine();
    void UpgradeTyres();
    void UpgradeBrakes();
    void ConfirmUpgradation();
    void ConfirmUpgradeEngine();
    void ConfirmUpgradeBrakes();
    void ConfirmUpgradeTyres();

    // Runs an operation by name, for scripts; the argument is parsed strictly.
    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();

    // What the shown bike costs now (less the special offer's discount on its bike).
    int currentBikePrice() const;
    // The shown bike is not owned and its one trial ride has been ridden.
    bool trialRideSpent() const;

private:
    // Shows bike `index` alone; its record becomes currentBike and the panel is refreshed.
    void showBike(int index);
    void refreshOwnershipTexts();
    bool shownSkinOwned() const;
    void setTurntable(bool on);
    void setDepthOfField(bool on);
    void cameraStateStep();
    void arrival();
    void glide();
    void developerKeys();
    void riderViewLocks();
    void refreshUpgradePanel();
    void checkAllUpgrades();
    // One area of the shown bike: pays and raises its level by one.
    void payForUpgrade(int price, std::string_view key, int& level, const char* line);
    // Opens an area's close-up with its question, unless the bike is locked or the area full.
    void openUpgradeView(int level, const char* questionId, int price, int state);
    // Puts the question (or, when playerMoney is short of price, the shortfall) on a dialog.
    void askToPay(engine::Text* question, const char* questionId, int price, engine::Node* yes,
                  engine::Text* noCaption, const char* noId);
    engine::Routine hideLevelsAfter(float seconds);

    engine::RoutineId hideLevels_ = 0;  // the pending hiding of the level list
};
