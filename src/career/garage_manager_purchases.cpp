/*
 * Sells bikes and rider skins for coins, with currentPos deciding which of the two is meant.
 * BuyBike() opens the dialog and askToPay() words it from playerMoney, the balance last read by
 * update(). ConfirmBuying() trusts neither: it reads the coins from the store again, checks price
 * and ownership, and only then writes. Ownership is kept both in the store and in memory, so each
 * sale updates the two together.
 */
#include <string>

#include "career/achievements.h"
#include "career/garage_manager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

void show(const engine::Weak<engine::Node>& node, bool visible) {
    if (node) node->setActive(visible);
}

}  // namespace

// Rebuilds all the flags from the store, at set-up and after each skin sale. Entry j stands for
// skin j + 1, and a missing store or key leaves the skin locked.
void Garage_Manager::InitializeRiderLocks() {
    const auto* store = world().services().get<platform::KeyValueStore>();
    int owned = 0;
    for (std::size_t j = 0; j < isRiderUnlocked.size(); ++j) {
        isRiderUnlocked[j] = store && j < riderUnlockPPs.size() && store->getInt(riderUnlockPPs[j]) == 1;
        if (isRiderUnlocked[j]) ++owned;
    }
    // The free skin has no entry and does not count, so two bought skins are needed.
    if (owned >= 2) earnAchievement(world(), achievements::marvellousMales);
}

// Only opens the dialog and takes no coins. Skin 1 uses cost entry 0; skin 0 gives entry -1 and is
// turned away.
void Garage_Manager::BuyBike() {
    if (currentPos == kRiderView) {
        const int entry = currentRiderIndex - 1;
        if (entry < 0 || entry >= static_cast<int>(riderCosts.size())) return;  // skin 0 is never for sale
        const int price = riderCosts[static_cast<std::size_t>(entry)];
        show(purchaseWindow, true);
        askToPay(purchaseText.get(), "garage.buy_rider", price, purchaseYesBTN.get(), purchaseNoText.get(), "common.no");
        return;
    }
    if (!currentBike) return;
    const int price = currentBikePrice();
    show(purchaseWindow, true);
    askToPay(purchaseText.get(), "garage.buy_bike", price, purchaseYesBTN.get(), purchaseNoText.get(), "common.no");
}

// Shared by the purchase and the upgrade dialogs. With 2400 coins and a price of 3000 it reports
// 600 missing, hides "yes" and captions the other button "close"; exactly 3000 coins are enough.
void Garage_Manager::askToPay(engine::Text* question, const char* questionId, int price, engine::Node* yes,
                              engine::Text* noCaption, const char* noId) {
    // A press on "buy" or "upgrade" the coins cannot pay used to do nothing at all.
    const bool canPay = playerMoney >= price;
    if (question) {
        if (canPay)
            question->setTextId(questionId, {{"price", std::to_string(price)}});
        else
            question->setTextId("garage.not_enough",
                                {{"price", std::to_string(price)}, {"missing", std::to_string(price - playerMoney)}});
    }
    if (yes) yes->setActive(canPay);
    if (!noCaption) return;
    noCaption->setTextId(canPay ? noId : "common.close");
    // Alone, the way out stands in the middle; beside "yes" it mirrors it.
    if (engine::Node* no = noCaption->node().parent(); no && yes) {
        // The position is set at every opening because an earlier shortfall may have centred the
        // button. With "yes" at x = -120 it goes to 120, or to 0 when it stands alone; its height
        // is kept.
        glm::vec3 at = no->localPosition();
        at.x = canPay ? -yes->localPosition().x : 0.0f;
        no->setLocalPosition(at);
    }
}

void Garage_Manager::ConfirmBuying() {
    auto* store = world().services().get<platform::KeyValueStore>();
    if (!store) return;
    // The batch has to be a named local: it lasts until the function returns and so takes in the
    // achievements earned further down.
    const platform::WriteBatch purchase(store);  // coins, ownership and its achievement go together
    const int money = store->getInt("PL_Money");
    if (currentPos == kRiderView) {
        // Price and ownership key come from separate lists, so the entry must exist in both before
        // either is read.
        const int entry = currentRiderIndex - 1;
        if (entry < 0 || entry >= static_cast<int>(riderCosts.size()) ||
            entry >= static_cast<int>(riderUnlockPPs.size())) {
            engine::log::error("Garage_Manager: rider skin ", currentRiderIndex, " is not for sale");
            show(purchaseWindow, false);
            return;
        }
        const int price = riderCosts[static_cast<std::size_t>(entry)];
        const std::string& key = riderUnlockPPs[static_cast<std::size_t>(entry)];
        // The dialog only opens for an affordable skin not yet owned; the store may have
        // changed since (F2), and paying twice or into debt would lose coins.
        if (isRiderUnlocked[static_cast<std::size_t>(entry)] || money < price) {
            engine::log::warning(
                "Garage_Manager: rider skin ", currentRiderIndex,
                isRiderUnlocked[static_cast<std::size_t>(entry)] ? " is owned already" : ": not enough money");
            show(purchaseWindow, false);
            return;
        }
        engine::log::info("Player purchased a rider.");
        store->setInt("PL_Money", money - price);
        store->setInt(key, 1);
        // Reads the ownership flags back from the store, so it must follow the write above.
        InitializeRiderLocks();
        show(purchaseWindow, false);
        return;
    }
    if (!currentBike) return;
    Garage_Bike_Stats& bike = *currentBike;
    // The price the dialog showed: the special offer's, while it runs for this bike.
    const int price = currentBikePrice();
    // Worked out before the sale, because the price changes once the offer is removed. A bike sold
    // at full price leaves the offer running.
    const bool offerPrice = price < bike.Prices_Upgrades.unlockPrice;
    if (!bike.lockedInitially || money < price) {
        engine::log::warning("Garage_Manager: ", bike.node().name(),
                             !bike.lockedInitially ? " is owned already" : ": not enough money");
        show(purchaseWindow, false);
        return;
    }
    engine::log::info("Player purchased ", bike.node().name());
    store->setInt("PL_Money", money - price);
    store->setInt(bike.Prices_Upgrades.bikeLockPF, 1);
    // The refill below looks at this field, not at the store, to hide the lock and the buy button
    // and to enable the upgrades.
    bike.lockedInitially = false;
    // The offer is one bike's discount: bought, it has been used.
    if (Special_Offer_Manager* running = offer.get(); running && offerPrice) {
        engine::log::info("Garage_Manager: ", bike.node().name(), " bought at the special offer's price");
        running->DestroyLastOffer();
    }
    // Comes after the offer has been ended, so that the panel no longer shows the discounted
    // price.
    FillValuesForCurrentBike();
    show(purchaseWindow, false);
    earnAchievement(world(), achievements::bikeKeeper);
}

void Garage_Manager::CancelBuying() { show(purchaseWindow, false); }
