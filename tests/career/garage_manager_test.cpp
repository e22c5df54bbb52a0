/*
 * Plays the garage as a player would, by calling the operations behind its buttons, and checks the
 * store, the widgets, the camera and the reports sent to the game service. Each test builds its
 * own GarageWorld, writes the balance, levels and unlocks it needs, and then runs the first frame,
 * in which the garage sets itself up from them. Some results are there as soon as an operation
 * returns; others, such as the ownership note and the rider's price, are read after a further
 * frame. The same next, previous, buy and go-on calls work on bikes in the overview and on skins
 * in the rider view, so the order of calls decides what they act on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/mathf.h"
#include "garage_fixture.h"

namespace {

using Report = platform::FakeGameService::Report;

// Compared as whole lists of reports, so a test that expects one of these also proves that no
// other was sent and that it was not sent twice.
const Report kBikeKeeper{"motostreet.achievement.bike_keeper", 100.0};
const Report kMarvellousMales{"motostreet.achievement.marvellous_males", 100.0};
const Report kBigShot{"motostreet.achievement.big_shot", 100.0};

// The bar grows by 0.33 a level: 0.66 at level 2 and 0.99, not 1, at the top.
float barScale(const engine::Weak<engine::Image>& bar) { return bar->node().localScale().x; }

// Lets the camera glide until it has arrived where it is going.
void settle(GarageWorld& g) { g.frames(120); }

TEST(GarageSetUp, ShowsBikeZeroWithItsStoredLevelsWhileTheSetIsStillHidden) {
    GarageWorld g;
    // Written before the first frame, since the set-up there is what reads the levels.
    g.store.setInt("UG_0_EN", 2);
    g.store.setInt("UG_0_TY", 3);
    g.frame();

    EXPECT_TRUE(g.bikes[0]->activeSelf());
    EXPECT_FALSE(g.bikes[1]->activeSelf());
    EXPECT_FALSE(g.bikes[2]->activeSelf());
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeNameHeading), "Bike 0");
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeCostText), "0");
    // Levels come from the store although garageOBJ has not been shown yet.
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeEngineText), "$300");
    EXPECT_FLOAT_EQ(barScale(g.garage->bikeTexts.bikeEngineBar), 0.66f);
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeBrakesText), "$100");
    // At level 3 there is no further step to pay for, which the panel shows as a price of 0.
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeTyresText), "$0");
    EXPECT_FLOAT_EQ(barScale(g.garage->bikeTexts.bikeTyresBar), 0.99f);
    EXPECT_FALSE(g.shown(g.garage->buyBTN));
    EXPECT_FALSE(g.shown(g.garage->purchaseWindow));
    EXPECT_FALSE(g.shown(g.garage->levelSelectionInterface));
    EXPECT_EQ(g.count("----press F2 for clearing all purchases!-----"), 1);
}

TEST(GarageSetUp, OpensOnTheTrialBikeWithItsBuyButtonWhenSentStraightToTheGarage) {
    GarageWorld g;
    // Both fields have to be set before the first frame, as the opening bike is chosen in the
    // set-up.
    g.info->goDirectlyToGarage = true;
    g.info->trialBikeIndex = 2;
    g.frame();
    EXPECT_EQ(g.garage->currentBikeIndex, 2);
    EXPECT_TRUE(g.bikes[2]->activeSelf());
    EXPECT_TRUE(g.shown(g.garage->buyBTN));
    EXPECT_TRUE(g.shown(g.garage->lockIMG));
    EXPECT_EQ(g.db->bikeChoice, 2);
}

TEST(GarageSetUp, GoingOnWithABikeNotOwnedMakesTheRaceATrialRide) {
    GarageWorld g;
    // Bike 2 is owned and bike 1 is not, so one walk through the garage meets both cases.
    g.store.setInt("UL_B2", 1);
    g.open();
    g.garage->DisplayNextBike();  // bike 1, locked
    g.garage->GoNextToCharacterSelection();
    EXPECT_TRUE(g.info->bikeTrialUsed);
    EXPECT_EQ(g.info->trialBikeIndex, 1);

    // Back to the overview first: in the rider view the next call would turn the skins and leave
    // the bike as it is.
    g.garage->GoBack();
    g.garage->DisplayNextBike();  // bike 2, owned: showing it ends the trial
    EXPECT_FALSE(g.info->bikeTrialUsed);
    g.garage->GoNextToCharacterSelection();
    EXPECT_FALSE(g.info->bikeTrialUsed);
    // The index follows the bike taken along, owned or not; bikeTrialUsed alone tells whether the
    // ride is a trial.
    EXPECT_EQ(g.info->trialBikeIndex, 2);
}

// The trial ride of a bike not owned is one race: once it has been ridden the bike has to be
// bought before it is raced again, and the garage says which of the two it is.
TEST(GarageSetUp, ABikeNotOwnedIsRiddenOnTrialOnceThenMustBeBought) {
    GarageWorld g;
    g.open();
    g.garage->DisplayNextBike();  // bike 1, locked
    // The note is brought up to date in the frame, not by DisplayNextBike itself.
    g.frame();
    EXPECT_TRUE(g.garage->ownershipText->node().activeSelf());
    EXPECT_EQ(g.textOf(g.garage->ownershipText), "未拥有：可免费试驾一次");
    g.garage->GoNextToCharacterSelection();
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kRiderView);
    // The trial is tied to the bike's lock key, and the key under which the used ride is stored is
    // made from it.
    EXPECT_EQ(g.info->trialLockKey, "UL_B1");
    g.garage->GoBack();

    g.store.setInt(Info_Prompter::trialRideKey("UL_B1"), 1);  // as the trial race writes it
    g.frame();
    EXPECT_EQ(g.textOf(g.garage->ownershipText), "试驾已用：购买后才能比赛");
    g.garage->GoNextToCharacterSelection();
    // The same call that led to the rider view before is now refused, and the garage stays in the
    // overview.
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kOverview);

    g.garage->DisplayPrevBike();  // bike 0, owned: nothing to say
    g.frame();
    EXPECT_FALSE(g.garage->ownershipText->node().activeSelf());
}

TEST(GarageSetUp, MarvellousMalesNeedsTwoSkinsOwned) {
    for (const int owned : {1, 2}) {
        // A new garage for each count, because owned skins are counted in the set-up.
        GarageWorld g;
        g.store.setInt("UL_R1", 1);
        if (owned == 2) g.store.setInt("UL_R3", 1);
        g.store.setInt("UL_R4", 2);  // only exactly 1 counts as owned
        g.frame();
        // Entry 0 stands for UL_R1, which is skin 1; the free skin has no entry.
        EXPECT_EQ(g.garage->isRiderUnlocked, (std::array<bool, 4>{true, false, owned == 2, false}));
        // The award leaves a flag in the store along with its report; with one skin there is
        // neither.
        EXPECT_EQ(g.store.getInt("PL_MM"), owned == 2 ? 1 : 0) << owned << " skins";
        EXPECT_EQ(g.service.reports().size(), owned == 2 ? 1u : 0u);
    }
}

TEST(GarageBikes, BuyingAtExactlyThePriceLeavesNothingAndBikeKeeperComesOnce) {
    GarageWorld g;
    // One coin less than the price of bike 1, to test the edge from below before testing it
    // exactly.
    g.store.setInt("PL_Money", 999);
    g.open();
    // Given a known value so that the checks below can show that looking at a bike leaves it alone
    // and buying one moves it to 1.
    g.info->originalBikeIndex = 0;

    g.garage->DisplayNextBike();
    EXPECT_TRUE(g.garage->currentBike->lockedInitially);
    EXPECT_TRUE(g.shown(g.garage->lockIMG));
    EXPECT_TRUE(g.shown(g.garage->buyBTN));
    EXPECT_EQ(g.db->bikeChoice, 1);  // chosen even though it is not owned
    EXPECT_EQ(g.info->originalBikeIndex, 0);

    // One coin short: the dialog says so and offers no "yes" (the press once did nothing).
    g.garage->BuyBike();
    ASSERT_TRUE(g.shown(g.garage->purchaseWindow));
    // 1000 - 999 leaves 1 coin missing.
    EXPECT_EQ(g.textOf(g.garage->purchaseText), "金币不足：需要 1000，还差 1");
    EXPECT_FALSE(g.shown(g.garage->purchaseYesBTN));
    EXPECT_EQ(g.textOf(g.garage->purchaseNoText), "关闭");
    EXPECT_EQ(g.garage->purchaseNoText->node().parent()->localPosition().x, 0.0f);  // alone, in the middle
    g.garage->ConfirmBuying();  // a script may still press it: nothing is paid
    EXPECT_EQ(g.money(), 999);
    EXPECT_EQ(g.store.getInt("UL_B1"), 0);

    g.store.setInt("PL_Money", 1000);
    // The balance was written straight to the store, so a frame runs before the dialog is asked
    // for.
    g.frame();
    g.garage->BuyBike();
    ASSERT_TRUE(g.shown(g.garage->purchaseWindow));
    EXPECT_EQ(g.textOf(g.garage->purchaseText), "你想花1000$ 买该摩托吗？");
    EXPECT_TRUE(g.shown(g.garage->purchaseYesBTN));
    EXPECT_EQ(g.textOf(g.garage->purchaseNoText), "否");
    // The "no" button was moved to the middle for the dialog without a "yes"; it has to return to
    // its place beside it.
    EXPECT_EQ(g.garage->purchaseNoText->node().parent()->localPosition().x, 120.0f);
    g.garage->ConfirmBuying();
    // A balance equal to the price is enough: 1000 - 1000 leaves 0.
    EXPECT_EQ(g.money(), 0);
    EXPECT_EQ(g.store.getInt("UL_B1"), 1);
    EXPECT_FALSE(g.garage->currentBike->lockedInitially);
    EXPECT_FALSE(g.shown(g.garage->lockIMG));
    EXPECT_FALSE(g.shown(g.garage->purchaseWindow));
    // A bike fresh from the shop is at level 0, so its first engine step costs 100.
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeEngineText), "$100");
    EXPECT_EQ(g.info->originalBikeIndex, 1);
    EXPECT_EQ(g.count("Player purchased Bike1"), 1);
    EXPECT_EQ(g.service.reports(), std::vector<Report>{kBikeKeeper});

    g.store.setInt("PL_Money", 2500);
    g.frame();
    g.garage->DisplayNextBike();
    g.garage->BuyBike();
    g.garage->ConfirmBuying();
    EXPECT_EQ(g.store.getInt("UL_B2"), 1);
    EXPECT_EQ(g.service.reports().size(), 1u);  // BIKE KEEPER only for the first bike
}

// While the special offer runs, the bike it pictures costs its discount less: the garage
// shows both prices, the purchase pays the lower one, and that purchase ends the offer.
TEST(GarageBikes, TheSpecialOfferTakesItsDiscountOffTheBikeItShows) {
    GarageWorld g;
    // The offer finds its bike by lock key, so bike 1 is given the offer's key before the first
    // frame reads it.
    g.bikes[1]->getComponent<Garage_Bike_Stats>()->Prices_Upgrades.bikeLockPF = "UL_Harley";
    // Just the reduced price, 1000 less 30 percent; if the full price were charged the purchase
    // would fail.
    g.store.setInt("PL_Money", 700);
    auto* offer = g.world.createNode("SpecialOfferManager")->addComponent<Special_Offer_Manager>();
    g.open();
    // The rest of the test means nothing unless an offer is running and names this bike, so both
    // are asserted first.
    ASSERT_TRUE(offer->anyOffersCurrently);
    ASSERT_EQ(offer->offerLockKey(), "UL_Harley");

    g.garage->DisplayNextBike();
    g.frame();
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeCostText), "700");
    EXPECT_TRUE(g.garage->offerPriceText->node().activeSelf());
    EXPECT_EQ(g.textOf(g.garage->offerPriceText), "限时优惠 -30%  原价 1000");
    g.garage->BuyBike();
    EXPECT_EQ(g.textOf(g.garage->purchaseText), "你想花700$ 买该摩托吗？");
    g.garage->ConfirmBuying();
    EXPECT_EQ(g.money(), 0);
    EXPECT_EQ(g.store.getInt("UL_Harley"), 1);
    // The purchase ends the offer in memory and in the store, so it does not come back from the
    // stored value.
    EXPECT_FALSE(offer->anyOffersCurrently);
    EXPECT_EQ(g.store.getInt("OFFER_AVAIL"), 0);

    g.garage->DisplayNextBike();  // not the offer's bike: its full price
    g.frame();
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeCostText), "2500");
    EXPECT_FALSE(g.garage->offerPriceText->node().activeSelf());
}

TEST(GarageBikes, ConfirmingNeverChargesForAnOwnedBikeOrIntoDebt) {
    GarageWorld g;
    g.store.setInt("PL_Money", 5000);
    g.open();
    // Called without a dialog open: the confirmation itself has to notice that the bike is already
    // owned.
    g.garage->ConfirmBuying();  // bike 0 is free: nothing to buy
    EXPECT_EQ(g.money(), 5000);

    g.garage->DisplayNextBike();
    g.garage->BuyBike();
    ASSERT_TRUE(g.shown(g.garage->purchaseWindow));
    g.store.setInt("PL_Money", 10);  // the balance fell while the dialog was open
    g.garage->ConfirmBuying();
    // The balance is checked again on confirming, not taken from when the dialog opened; otherwise
    // it would end at 10 - 1000 = -990.
    EXPECT_EQ(g.money(), 10);
    EXPECT_EQ(g.store.getInt("UL_B1"), 0);
    // The dialog closes even though nothing was bought.
    EXPECT_FALSE(g.shown(g.garage->purchaseWindow));
}

TEST(GarageBrowsing, BikesAndSkinsWrapBothWays) {
    GarageWorld g;
    g.store.setInt("PL_Money", 10000);
    g.open();
    // From 0 one step back lands on the last of the three bikes, 2, and not on -1.
    g.garage->DisplayPrevBike();
    EXPECT_EQ(g.garage->currentBikeIndex, 2);
    EXPECT_TRUE(g.bikes[2]->activeSelf());
    EXPECT_FALSE(g.bikes[0]->activeSelf());
    g.garage->DisplayNextBike();
    EXPECT_EQ(g.garage->currentBikeIndex, 0);

    // From here on the same two browsing calls walk through the five skins.
    g.garage->GoNextToCharacterSelection();
    g.garage->DisplayPrevBike();  // 0 -> the last skin
    EXPECT_EQ(g.garage->currentRiderIndex, 4);
    // The skin is put on by copying its material to the rider's renderer, so the colours must
    // match.
    EXPECT_EQ(g.garage->riderRen->material.baseColor, g.garage->allRiders[4].baseColor);
    g.frame();
    // A closed skin shows the rider view's own lock by its price; the bike's lock would sit on
    // the rider's head.
    EXPECT_TRUE(g.shown(g.garage->riderLockIMG));
    EXPECT_FALSE(g.shown(g.garage->lockIMG));
    EXPECT_TRUE(g.shown(g.garage->buyBTN));
    EXPECT_EQ(g.textOf(g.garage->riderPriceText), "600");

    g.garage->DisplayNextBike();  // the last skin -> 0
    g.frame();
    EXPECT_EQ(g.garage->currentRiderIndex, 0);
    EXPECT_FALSE(g.shown(g.garage->riderLockIMG));
    EXPECT_FALSE(g.shown(g.garage->lockIMG));
    EXPECT_FALSE(g.shown(g.garage->buyBTN));
    EXPECT_EQ(g.textOf(g.garage->riderPriceText), "免费");
    EXPECT_EQ(g.garage->currentBikeIndex, 0);  // the bikes stay put in the rider view
}

TEST(GarageSkins, TheSecondSkinBoughtAwardsMarvellousMales) {
    GarageWorld g;
    // Exactly the prices of skins 1 and 2, 300 + 400, so the third purchase finds nothing left.
    g.store.setInt("PL_Money", 700);
    g.open();
    g.garage->GoNextToCharacterSelection();
    g.garage->DisplayNextBike();
    g.frame();
    g.garage->BuyBike();
    ASSERT_TRUE(g.shown(g.garage->purchaseWindow));
    EXPECT_EQ(g.textOf(g.garage->purchaseText), "你想花300$购买该骑手吗？");
    g.garage->ConfirmBuying();
    EXPECT_EQ(g.money(), 400);
    EXPECT_EQ(g.store.getInt("UL_R1"), 1);
    // One skin owned is not enough for the award; the report has to wait for the second.
    EXPECT_TRUE(g.service.reports().empty());
    g.frame();
    EXPECT_FALSE(g.shown(g.garage->buyBTN));

    g.garage->DisplayNextBike();
    g.frame();
    g.garage->BuyBike();
    g.garage->ConfirmBuying();  // exactly 400
    EXPECT_EQ(g.money(), 0);
    EXPECT_EQ(g.service.reports(), std::vector<Report>{kMarvellousMales});

    g.garage->DisplayNextBike();
    g.frame();
    g.garage->BuyBike();  // 500 with nothing left: the dialog tells the shortfall
    EXPECT_EQ(g.textOf(g.garage->purchaseText), "金币不足：需要 500，还差 500");
    EXPECT_FALSE(g.shown(g.garage->purchaseYesBTN));
    g.garage->CancelBuying();
    EXPECT_FALSE(g.shown(g.garage->purchaseWindow));
    g.garage->GoNextToCharacterSelection();  // skin 3 is not owned: it cannot be raced
    // The choice stays at the free skin: a refused skin must not reach the race through
    // skinChoice.
    EXPECT_EQ(g.db->skinChoice, 0);
    EXPECT_FALSE(g.shown(g.garage->levelSelectionInterface));
    EXPECT_EQ(g.textOf(g.garage->ownershipText), "未拥有：购买后才能使用该骑手");

    g.garage->DisplayPrevBike();  // skin 2, bought above
    g.frame();
    EXPECT_FALSE(g.garage->ownershipText->node().activeSelf());
    // Going on from the rider view leads to the level list, and this time the skin is owned, so it
    // is stored as the choice.
    g.garage->GoNextToCharacterSelection();
    EXPECT_EQ(g.db->skinChoice, 2);
    EXPECT_TRUE(g.shown(g.garage->levelSelectionInterface));
    EXPECT_FALSE(g.garageOBJ->activeSelf());
}

// The rider price belongs to the rider view: it is not shown over the bikes.
TEST(GarageSkins, TheRiderPriceShowsOnlyInTheRiderView) {
    GarageWorld g;
    g.open();
    // Checked before the rider view has been entered at all, then again after coming back from it.
    EXPECT_FALSE(g.shown(g.garage->riderPriceUI));
    g.garage->GoNextToCharacterSelection();
    g.garage->DisplayNextBike();
    g.frame();
    EXPECT_TRUE(g.shown(g.garage->riderPriceUI));
    EXPECT_EQ(g.textOf(g.garage->riderPriceText), "300");
    g.garage->GoBack();
    g.frame();
    EXPECT_FALSE(g.shown(g.garage->riderPriceUI));
}

TEST(GarageCamera, EachStateArrivesOncePerEntry) {
    GarageWorld g;
    g.open();
    // The number in the line is the state reached: 0 is the overview, 4 the rider view.
    EXPECT_EQ(g.count("Reached_Pos 0"), 1);
    EXPECT_TRUE(g.shown(g.garage->garageUI));

    g.garage->GoNextToCharacterSelection();
    // The bike stops turning and the upgrade panel goes as soon as the call returns, before the
    // camera has moved.
    EXPECT_FALSE(g.turning());
    EXPECT_FALSE(g.shown(g.garage->upgradeStatsHud));
    EXPECT_EQ(g.info->trialBikeIndex, 0);
    settle(g);
    // The camera is at its goal for part of these 120 frames, and still the line may come once
    // only.
    EXPECT_EQ(g.count("Reached_Pos 4"), 1);
    EXPECT_LT(glm::distance(g.camera->node().position(), glm::vec3(4.0f, 1.5f, 1.0f)), 0.05f);

    g.garage->GoBack();
    EXPECT_TRUE(g.turning());
    EXPECT_TRUE(g.shown(g.garage->upgradeStatsHud));
    settle(g);
    // Coming back is a new entry, so the overview is reported a second time.
    EXPECT_EQ(g.count("Reached_Pos 0"), 2);

    g.garage->GoNextToCharacterSelection();
    settle(g);
    EXPECT_EQ(g.count("Reached_Pos 4"), 2);
    EXPECT_EQ(g.count("Reached_Pos 0"), 2);  // staying never repeats it
}

TEST(GarageCamera, TheGlideTakesTheShortWayRound) {
    GarageWorld g;
    // From 350 to 10 degrees is 20 by way of 0 and 340 the other way; plain interpolation of the
    // numbers would take the long one.
    g.camera->node().setEulerAngles({0.0f, 350.0f, 0.0f});
    g.garage->characterSelectionCamPos->setEulerAngles({0.0f, 10.0f, 0.0f});
    g.open();
    g.garage->GoNextToCharacterSelection();
    g.frame();
    const float yaw = g.camera->node().eulerAngles().y;
    // After one frame the camera is under way: 355 or 5 would pass, 340 would mean the wrong
    // direction. Exactly 350 fails too, so it must have moved.
    EXPECT_TRUE(yaw > 350.0f || yaw < 10.0f) << yaw;  // through 0, not back through 180
}

TEST(GarageUpgrades, AnUpgradeFliesToItsViewAndPaysExactly) {
    GarageWorld g;
    // Exactly the price of the first step, so the upgrade below leaves nothing for the engine.
    g.store.setInt("PL_Money", 100);
    g.open();
    g.garage->UpgradeTyres();
    // The state and the question are set at once; the dialog itself waits for the camera to
    // arrive.
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kTyreView);
    EXPECT_EQ(g.textOf(g.garage->upadteUIText), "你想花100$ 升级轮胎吗?");
    EXPECT_TRUE(g.shown(g.garage->upgradeYesBTN));
    EXPECT_FALSE(g.turning());
    g.frame();
    // While the camera flies neither the panel nor the dialog is shown, so there is nothing to
    // confirm on screen.
    EXPECT_FALSE(g.shown(g.garage->garageUI));
    EXPECT_FALSE(g.shown(g.garage->updateUI));
    settle(g);
    EXPECT_TRUE(g.shown(g.garage->updateUI));
    EXPECT_TRUE(g.camera->depthOfField);

    g.garage->ConfirmUpgradation();
    EXPECT_EQ(g.money(), 0);
    // Paid and stored in one go: level 1 now, so the next step costs 200 and the bar stands at a
    // third.
    EXPECT_EQ(g.store.getInt("UG_0_TY"), 1);
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeTyresText), "$200");
    EXPECT_FLOAT_EQ(barScale(g.garage->bikeTexts.bikeTyresBar), 0.33f);
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kOverview);
    EXPECT_TRUE(g.turning());
    g.frame();
    // The dialog and the blur go with the next frame, not with the confirmation itself.
    EXPECT_FALSE(g.shown(g.garage->updateUI));
    EXPECT_FALSE(g.camera->depthOfField);

    // One price list for all areas: the first engine upgrade costs what the first tyre one did.
    g.garage->UpgradeEngine();  // no coins left: the dialog tells the shortfall, without "ok"
    EXPECT_EQ(g.textOf(g.garage->upadteUIText), "金币不足：需要 100，还差 100");
    EXPECT_FALSE(g.shown(g.garage->upgradeYesBTN));
    EXPECT_EQ(g.textOf(g.garage->upgradeNoText), "关闭");
    g.garage->ConfirmUpgradation();
    EXPECT_EQ(g.count("Not enough money"), 1);
    // A refused upgrade does not end the view: the garage stays at the engine and the level stays
    // 0.
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kEngineView);
    EXPECT_EQ(g.store.getInt("UG_0_EN"), 0);
}

// Their upgrade buttons cannot be pressed either: they looked pressable and did nothing.
TEST(GarageUpgrades, FullAreasAndLockedBikesOfferNothing) {
    GarageWorld g;
    Garage_Manager::bikeStats& panel = g.garage->bikeTexts;
    // The fixture leaves these buttons out, so they are added here, before the first frame sets
    // them.
    panel.bikeEngineButton = g.world.createNode("EngineBTN", g.garage->upgradeStatsHud.get())->addComponent<engine::Button>();
    panel.bikeBrakesButton = g.world.createNode("BrakesBTN", g.garage->upgradeStatsHud.get())->addComponent<engine::Button>();
    panel.bikeTyresButton = g.world.createNode("TyresBTN", g.garage->upgradeStatsHud.get())->addComponent<engine::Button>();
    // Reads the buttons anew at each call, in the order engine, brakes, tyres.
    const auto pressable = [&] {
        return std::array{panel.bikeEngineButton->interactable, panel.bikeBrakesButton->interactable,
                          panel.bikeTyresButton->interactable};
    };
    g.store.setInt("PL_Money", 5000);
    g.store.setInt("UG_0_BR", 3);
    g.store.setInt("UG_1_EN", 1);
    g.open();
    // Money is no obstacle with 5000 coins, so the one button that is off is off for its level:
    // the brakes are at 3.
    EXPECT_EQ(pressable(), (std::array{true, false, true}));
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeBrakesText), "$0");
    g.garage->UpgradeBrakes();
    // An area at the top does not even start the flight to its view.
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kOverview);
    g.garage->ConfirmUpgradeBrakes();  // past the top there is nothing to buy
    EXPECT_EQ(g.store.getInt("UG_0_BR"), 3);
    EXPECT_EQ(g.money(), 5000);

    g.garage->DisplayNextBike();  // locked: its levels still show
    // Level 1 was stored for this bike although it is locked, and the panel prices the next step
    // at 200.
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeEngineText), "$200");
    // None can be pressed, whatever the level: the lock comes before the price.
    EXPECT_EQ(pressable(), (std::array{false, false, false}));
    g.garage->UpgradeEngine();
    EXPECT_EQ(g.garage->currentPos, Garage_Manager::kOverview);
    g.garage->BuyBike();
    g.garage->ConfirmBuying();
    EXPECT_EQ(pressable(), (std::array{true, true, true}));  // bought: its areas can be raised
}

TEST(GarageUpgrades, TheLastAreaToReachTheTopAwardsBigShotOnce) {
    GarageWorld g;
    g.store.setInt("PL_Money", 1000);
    g.store.setInt("UG_0_EN", 3);
    g.store.setInt("UG_0_BR", 3);
    // One step short in one area, so a single upgrade brings all three to 3.
    g.store.setInt("UG_0_TY", 2);
    g.open();
    // The set-up has already looked at levels 3, 3 and 2 and must not have given the award.
    EXPECT_TRUE(g.service.reports().empty());
    g.garage->UpgradeTyres();
    g.garage->ConfirmUpgradation();
    // The last step costs 300, from 1000.
    EXPECT_EQ(g.money(), 700);
    EXPECT_EQ(g.service.reports(), std::vector<Report>{kBigShot});
    g.garage->FillValuesForCurrentBike();  // shown again: already earned
    EXPECT_EQ(g.service.reports().size(), 1u);
}

TEST(GarageDeveloperKeys, F3ToF5ResetOneAreaAndF2EmptiesTheStore) {
    GarageWorld g;
    g.store.setInt("PL_Money", 900);
    g.store.setInt("UG_0_EN", 2);
    g.store.setInt("UG_0_BR", 2);
    g.store.setInt("UG_0_TY", 2);
    g.open();

    // The press runs one frame, in which the garage sees the key, so the results can be read at
    // once.
    g.press(engine::Key::F3);
    EXPECT_EQ(g.count("_____RESETTED ENGINE"), 1);
    EXPECT_EQ(g.store.getInt("UG_0_EN"), 0);
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeEngineText), "$100");
    // Each key resets its own area; the other two keep their levels until their key is pressed.
    EXPECT_EQ(g.store.getInt("UG_0_BR"), 2);
    g.press(engine::Key::F4);
    EXPECT_EQ(g.store.getInt("UG_0_BR"), 0);
    EXPECT_EQ(g.store.getInt("UG_0_TY"), 2);
    g.press(engine::Key::F5);
    EXPECT_EQ(g.store.getInt("UG_0_TY"), 0);
    EXPECT_EQ(g.money(), 900);  // no refund

    g.store.setInt("UG_0_EN", 2);
    // The level is held twice, in the store and on the bike. Both are set to 2 here so that the
    // check at the end can show which of them F2 leaves alone.
    g.garage->currentBike->Prices_Upgrades.bikeEngineLevel = 2;
    g.press(engine::Key::F2);
    EXPECT_EQ(g.count("_____RESETTED all purchases"), 1);
    EXPECT_TRUE(g.store.entries().empty());
    // The garage's own copy of the balance has to follow the emptied store.
    EXPECT_EQ(g.garage->playerMoney, 0);
    // The panel shows the levels in memory until the bike is shown again.
    EXPECT_EQ(g.textOf(g.garage->bikeTexts.bikeEngineText), "$300");
}

TEST(GarageLevels, BackShowsTheGarageAtOnceAndHidesTheListAfterAMoment) {
    GarageWorld g;
    g.open();
    g.garage->GoNextToLevelSelection();
    EXPECT_FALSE(g.garageOBJ->activeSelf());
    EXPECT_TRUE(g.shown(g.garage->levelSelectionInterface));
    g.garage->LevelsBack();
    EXPECT_TRUE(g.garageOBJ->activeSelf());
    // 10 frames are about 0.17 s and the 15 that follow make about 0.42 s; the list has to go
    // somewhere between the two.
    g.frames(10);
    EXPECT_TRUE(g.shown(g.garage->levelSelectionInterface));
    g.frames(15);
    EXPECT_FALSE(g.shown(g.garage->levelSelectionInterface));

    // Back and straight in again: the list that was about to hide stays.
    g.garage->GoNextToLevelSelection();
    g.garage->LevelsBack();
    g.frames(2);
    g.garage->GoNextToLevelSelection();
    // Half a second, longer than the hiding takes: had the second entry not called off the pending
    // hide, the list would be gone by now.
    g.frames(30);
    EXPECT_TRUE(g.shown(g.garage->levelSelectionInterface));
}

TEST(GarageOperations, ScriptsCallOperationsByName) {
    GarageWorld g;
    g.open();
    std::string error;
    // No argument is passed as nullopt; on failure the call returns false and puts the reason into
    // error.
    EXPECT_TRUE(g.garage->callOperation("DisplayNextBike", std::nullopt, error)) << error;
    EXPECT_EQ(g.garage->currentBikeIndex, 1);
    EXPECT_FALSE(g.garage->callOperation("DisplayNextBike", std::string("2"), error));
    // A surplus argument is refused with the name and the value in the message, not silently
    // dropped.
    EXPECT_EQ(error, "DisplayNextBike takes no argument, got \"2\"");
    EXPECT_FALSE(g.garage->callOperation("Fly", std::nullopt, error));
    EXPECT_EQ(error, "Garage_Manager has no operation \"Fly\"");
    const auto names = Garage_Manager::operationNames();
    // A sample of the names scripts rely on, not the whole list; renaming one of them would break
    // those scripts.
    for (const char* name : {"BuyBike", "ConfirmBuying", "UpgradeEngine", "ConfirmUpgradation", "LevelsBack", "GoBack"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
