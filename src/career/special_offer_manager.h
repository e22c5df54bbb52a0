#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bitmap.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/local_clock.h"

// The menu's time-limited special offer. An offer is drawn when none runs, lasts 12 to 72
// hours, and lives in the store ("OFFER_AVAIL", "OFFER_START", "OFFER_DUR") so it keeps its
// countdown across restarts. The window pictures the first of Harley, Duke, R1 the player
// does not own, and that bike costs discountPercent less while the offer runs. F10 ends the
// running offer (developer shortcut).
class Special_Offer_Manager : public engine::Component {
public:
    bool anyOffersCurrently = false;
    engine::Weak<engine::Node> offerUI;             // menu entry point, shown while an offer runs
    engine::Weak<engine::Node> specialOfferWindow;  // the offer window
    engine::Weak<engine::Text> offerTimeLeftText;   // countdown "hh:mm:ss"
    platform::LocalTime offerStartTime{};
    int offerDurationHours = 0;
    std::shared_ptr<engine::Bitmap> harleySprite;
    std::shared_ptr<engine::Bitmap> dukeSprite;
    std::shared_ptr<engine::Bitmap> r1Sprite;
    engine::Weak<engine::Image> bikeImage;
    std::string specialOfferBike;  // "Harley", "Duke", "R1" or "None"
    engine::Weak<engine::Node> adsObj;
    engine::Weak<engine::Node> bikeAndCoins;
    // Money off the pictured bike while the offer runs, percent; the garage shows and charges
    // the lower price, and buying that bike ends the offer.
    static constexpr int kDiscountPercent = 30;
    int discountPercent = kDiscountPercent;

    void start() override;
    void update() override;

    void SetOfferWindowOn(bool flag);
    void CreateOffer();
    void CheckForLastOffer();
    void DestroyLastOffer();
    void SelectAppropriateBike();

    // The ownership key of the bike the running offer takes money off ("UL_Harley"), or empty
    // when no offer runs or every bike is owned.
    std::string offerLockKey() const;
    // What a bike costs now: `price` less the discount for the offer's bike, else `price`.
    int priceFor(std::string_view lockKey, int price) const;

    // The stored text form of a start time, "YYYY-MM-DD HH:MM:SS"; parse gives none for any
    // text that is not exactly that form with a real date and time.
    static std::string formatTime(platform::LocalTime time);
    static std::optional<platform::LocalTime> parseTime(std::string_view text);

private:
    platform::LocalTime now() const;
    // True when the running offer's whole elapsed hours have reached its duration.
    bool timeIsUp() const;
    void showCountdown();
};
