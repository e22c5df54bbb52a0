/*
 * Sells the engine, brakes and tyre upgrades of the shown bike, three steps for each area. An
 * Upgrade method words the question and sends the camera to the close-up, where update() shows the
 * panel on arrival. ConfirmUpgradation() then picks the area from currentPos and payForUpgrade()
 * takes the coins. Question and payment both use the current costs that refreshUpgradePanel()
 * worked out, so these must be refreshed whenever a level changes.
 */
#include <string>

#include "career/achievements.h"
#include "career/garage_manager.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

constexpr int kTopLevel = 3;

// The price of an area's next upgrade from its level; other levels keep the last price.
void nextPrice(const Garage_Bike_Stats::StatsAndPrices& p, int level, int& price) {
    // The level counts the upgrades already bought: level 0 asks for the base price, and level 2
    // for the third and last one.
    switch (level) {
        case 0:
            price = p.baseUpgradePrice;
            break;
        case 1:
            price = p.firstUpgradePrice;
            break;
        case 2:
            price = p.secondUpgradePrice;
            break;
        case kTopLevel:
            price = 0;
            break;
        default:
            break;
    }
}

void showArea(const engine::Weak<engine::Image>& bar, const engine::Weak<engine::Text>& text,
              const engine::Weak<engine::Button>& button, int level, int price, bool owned) {
    // Each level adds 0.33 to the bar's width, so level 2 gives 0.66 and the top level 0.99.
    if (bar) bar->node().setLocalScale({static_cast<float>(level) * 33.0f / 100.0f, 1.0f, 1.0f});
    if (text) text->setText("$" + std::to_string(price));
    if (button) button->interactable = owned && level < kTopLevel;
}

}  // namespace

// Besides drawing the three areas, this sets the costs that the dialogs quote and the
// confirmations charge.
void Garage_Manager::refreshUpgradePanel() {
    if (!currentBike) return;
    const Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    nextPrice(p, p.bikeEngineLevel, currentEngineCost);
    nextPrice(p, p.bikeBrakesLevel, currentBrakesCost);
    nextPrice(p, p.bikeTyresLevel, currentTyresCost);
    const bool owned = !currentBike->lockedInitially;
    showArea(bikeTexts.bikeEngineBar, bikeTexts.bikeEngineText, bikeTexts.bikeEngineButton, p.bikeEngineLevel,
             currentEngineCost, owned);
    showArea(bikeTexts.bikeBrakesBar, bikeTexts.bikeBrakesText, bikeTexts.bikeBrakesButton, p.bikeBrakesLevel,
             currentBrakesCost, owned);
    showArea(bikeTexts.bikeTyresBar, bikeTexts.bikeTyresText, bikeTexts.bikeTyresButton, p.bikeTyresLevel,
             currentTyresCost, owned);
}

// All three areas of the same bike must be at level 3; full areas spread over several bikes do not
// count.
void Garage_Manager::checkAllUpgrades() {
    if (!currentBike) return;
    const Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    if (p.bikeBrakesLevel == kTopLevel && p.bikeTyresLevel == kTopLevel && p.bikeEngineLevel == kTopLevel)
        earnAchievement(world(), achievements::bigShot);
}

// Level 2 still opens, as one step is left, while level 3 is refused. The question is written
// before the camera moves because its panel appears only on arrival, and calledOnce is cleared
// together with the state so that this arrival is noticed.
void Garage_Manager::openUpgradeView(int level, const char* questionId, int price, int state) {
    if (!currentBike || currentBike->lockedInitially || level > 2) return;
    setTurntable(false);
    askToPay(upadteUIText.get(), questionId, price, upgradeYesBTN.get(), upgradeNoText.get(), "common.cancel");
    currentPos = state;
    calledOnce = false;
}

void Garage_Manager::UpgradeEngine() {
    if (!currentBike) return;
    openUpgradeView(currentBike->Prices_Upgrades.bikeEngineLevel,
                    "garage.upgrade_engine", currentEngineCost, kEngineView);
}

void Garage_Manager::UpgradeTyres() {
    if (!currentBike) return;
    openUpgradeView(currentBike->Prices_Upgrades.bikeTyresLevel,
                    "garage.upgrade_tyres", currentTyresCost, kTyreView);
}

void Garage_Manager::UpgradeBrakes() {
    if (!currentBike) return;
    openUpgradeView(currentBike->Prices_Upgrades.bikeBrakesLevel,
                    "garage.upgrade_brakes", currentBrakesCost, kBrakesView);
}

// The close-up the camera was sent to says which area is being paid for. In the overview and the
// rider view nothing is charged.
void Garage_Manager::ConfirmUpgradation() {
    switch (currentPos) {
        case kEngineView:
            ConfirmUpgradeEngine();
            break;
        case kTyreView:
            ConfirmUpgradeTyres();
            break;
        case kBrakesView:
            ConfirmUpgradeBrakes();
            break;
        default:
            break;
    }
}

// The level is a reference into the shown bike's record, so raising it here changes the bike
// itself. The price is a copy and stays the same while the refill works out the next one.
void Garage_Manager::payForUpgrade(int price, std::string_view key, int& level, const char* line) {
    auto* store = world().services().get<platform::KeyValueStore>();
    if (!store) return;
    const platform::WriteBatch upgrade(store);  // the coins and the level go together
    // Past the top level there is nothing to sell (and the price reads 0).
    if (level >= kTopLevel || level < 0) {
        engine::log::warning("Garage_Manager: upgrade level ", level, " cannot be raised");
        return;
    }
    // The balance is read again at the moment of paying. If it falls short, nothing is written and
    // the camera stays at the close-up.
    playerMoney = store->getInt("PL_Money");
    if (playerMoney < price) {
        engine::log::info("Not enough money");
        return;
    }
    engine::log::info(line);
    // With 5000 coins, a price of 1200 and level 1, the store ends up with 3800 coins and level 2.
    store->setInt("PL_Money", playerMoney - price);
    store->setInt(key, store->getInt(key) + 1);
    // The record is raised along with the store, since the refill takes bar, next price and
    // achievement from the record. It must therefore come before the refill.
    level += 1;
    FillValuesForCurrentBike();
    ResetCamera();
}

// The three confirmations differ only in the cost, key and level they hand over, which must all
// belong to the same area.
void Garage_Manager::ConfirmUpgradeEngine() {
    if (!currentBike) return;
    Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    payForUpgrade(currentEngineCost, p.engineUGPF, p.bikeEngineLevel, "Player upgraded engine.");
}

void Garage_Manager::ConfirmUpgradeBrakes() {
    if (!currentBike) return;
    Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    payForUpgrade(currentBrakesCost, p.brakesUGPF, p.bikeBrakesLevel, "Player upgraded Brakes.");
}

void Garage_Manager::ConfirmUpgradeTyres() {
    if (!currentBike) return;
    Garage_Bike_Stats::StatsAndPrices& p = currentBike->Prices_Upgrades;
    payForUpgrade(currentTyresCost, p.tyresUGPF, p.bikeTyresLevel, "Player upgraded tyres.");
}
