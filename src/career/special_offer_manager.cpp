/*
 * Keeps one timed offer going between the store and the menu. start either restores the stored
 * offer or creates one, and update checks it each frame, ending it when its time is up or else
 * refreshing the countdown. anyOffersCurrently is the state these methods share: CreateOffer does
 * nothing while it is set, and DestroyLastOffer clears it together with the stored flag.
 * SelectAppropriateBike picks the bike from the ownership keys, and offerLockKey and priceFor
 * build on that pick, so it must have run before prices are asked for.
 */
#include "career/special_offer_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include <glm/vec3.hpp>

#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/system_local_clock.h"

namespace {

// This flag decides whether the other two keys are read at all: start restores an offer only when
// it is 1.
constexpr std::string_view kAvailKey = "OFFER_AVAIL";
constexpr std::string_view kStartKey = "OFFER_START";
constexpr std::string_view kDurationKey = "OFFER_DUR";
// Durations are whole half-days; anything else in the store did not come from us.
constexpr int kHalfDayHours = 12;
constexpr int kMaxHalfDays = 6;

// Pads to two places, so 7 becomes "07", while 12 stays as it is.
std::string twoDigits(long long value) {
    std::string text = std::to_string(value);
    return value <= 9 ? "0" + text : text;
}

// Fixed-width run of decimal digits; none when any character is not a digit.
std::optional<int> digits(std::string_view text) {
    // There is no overflow check: parseTime passes at most four characters, so the value stays
    // below 10000. Empty text would give 0.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string Special_Offer_Manager::formatTime(platform::LocalTime time) {
    using namespace std::chrono;
    // Splitting at midnight gives the date from the whole days and the clock from what is left.
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text.data();
}

std::optional<platform::LocalTime> Special_Offer_Manager::parseTime(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS"
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    const auto year = digits(text.substr(0, 4)), month = digits(text.substr(5, 2)), day = digits(text.substr(8, 2));
    const auto hour = digits(text.substr(11, 2)), minute = digits(text.substr(14, 2));
    const auto second = digits(text.substr(17, 2));
    // Only the upper limit of the seconds is tested here; the other fields go on to fromFields as
    // read.
    if (!year || !month || !day || !hour || !minute || !second || *second > 59) return std::nullopt;
    return platform::SystemLocalClock::fromFields(*year, *month, *day, *hour, *minute, *second);
}

platform::LocalTime Special_Offer_Manager::now() const {
    // A clock registered as a service comes first, so the time can be replaced from outside; the
    // system clock is the fallback.
    if (const auto* clock = world().services().get<platform::LocalClock>()) return clock->now();
    static const platform::SystemLocalClock systemClock;
    return systemClock.now();
}

bool Special_Offer_Manager::timeIsUp() const {
    using namespace std::chrono;
    // The cast drops the part hour: a 12 hour offer still runs at 11:59:59 (11 hours) and is up at
    // 12:00:00. A clock set back before the start gives zero or less, so the offer runs on.
    return duration_cast<hours>(now() - offerStartTime).count() >= offerDurationHours;
}

void Special_Offer_Manager::start() {
    const auto* store = world().services().get<platform::KeyValueStore>();
    if (!store) engine::log::warning("Special_Offer_Manager: no store; the offer will not outlast this run");
    if (store && store->getInt(kAvailKey) == 1) {
        // Set before the check, because CheckForLastOffer clears it again when the record is
        // damaged or has run out.
        anyOffersCurrently = true;
        CheckForLastOffer();
    } else {
        CreateOffer();
    }
    SetOfferWindowOn(false);
    // Needed here because closing the window does not pick a bike, and a restored offer has none
    // picked yet.
    SelectAppropriateBike();
}

void Special_Offer_Manager::update() {
    if (const auto* input = world().services().get<engine::Input>(); input && input->getKeyDown(engine::Key::F10)) {
        if (anyOffersCurrently) {
            DestroyLastOffer();
        } else {
            engine::log::info("NO OFFERS TO DESTROY!");
        }
    }
    // Also stops here in the frame where F10 has just ended the offer.
    if (!anyOffersCurrently) return;
    // Must come before the countdown: with 12 of 12 hours gone, the hours left would be 12 - 12 -
    // 1 = -1.
    if (timeIsUp()) {
        DestroyLastOffer();
        return;
    }
    showCountdown();
}

void Special_Offer_Manager::showCountdown() {
    using namespace std::chrono;
    // A clock set back before the start keeps the offer running; show it as just begun.
    const seconds elapsed = std::max(seconds{0}, now() - offerStartTime);
    const hh_mm_ss<seconds> parts{elapsed};
    // Each part counts down from its own top. With 24 hours and 5:10:20 elapsed this gives 24 - 5
    // - 1 = 18, 59 - 10 = 49 and 59 - 20 = 39, shown as "18:49:39". The display begins at
    // "23:59:59" and reads "00:00:00" during the last second.
    const long long hoursLeft = offerDurationHours - duration_cast<hours>(elapsed).count() - 1;
    const long long minutesLeft = 59 - parts.minutes().count();
    const long long secondsLeft = 59 - parts.seconds().count();
    if (offerTimeLeftText) {
        offerTimeLeftText->setText(twoDigits(hoursLeft) + ":" + twoDigits(minutesLeft) + ":" + twoDigits(secondsLeft));
    }
}

void Special_Offer_Manager::SetOfferWindowOn(bool flag) {
    if (specialOfferWindow) specialOfferWindow->setActive(flag);
    if (adsObj) adsObj->setActive(true);
    if (bikeAndCoins) bikeAndCoins->setLocalPosition(glm::vec3{0.0f, 0.0f, 0.0f});
    // Pick again on opening, since ownership may have changed since the last pick.
    if (flag) SelectAppropriateBike();
}

void Special_Offer_Manager::CreateOffer() {
    // A running offer keeps its start and duration.
    if (anyOffersCurrently) return;
    auto* store = world().services().get<platform::KeyValueStore>();
    if (offerUI) offerUI->setActive(true);
    anyOffersCurrently = true;
    offerStartTime = now();
    const std::string startText = formatTime(offerStartTime);
    if (store) store->setString(kStartKey, startText);
    engine::log::info("Created a new offer at : ", startText);
    if (store) store->setInt(kAvailKey, 1);
    // The upper bound is exclusive, hence the + 1: draws of 1 to 6 give 12 to 72 hours, and a draw
    // of 3 gives 36.
    const int duration = random().range(1, kMaxHalfDays + 1) * kHalfDayHours;
    engine::log::info("The offer was created for duration of ", duration, " hours");
    offerDurationHours = duration;
    if (store) store->setInt(kDurationKey, duration);
    SelectAppropriateBike();
}

void Special_Offer_Manager::CheckForLastOffer() {
    engine::log::info("Found an old offer!");
    const auto* store = world().services().get<platform::KeyValueStore>();
    if (!store) return;
    offerDurationHours = store->getInt(kDurationKey);
    const std::string startText = store->getString(kStartKey);
    const auto start = parseTime(startText);
    // A damaged record cannot be timed; end it so the next menu load starts a fresh offer.
    if (!start) {
        engine::log::error("Special_Offer_Manager: stored offer start \"", startText,
                           "\" is not a date and time; ending the offer");
        DestroyLastOffer();
        return;
    }
    if (offerDurationHours < 1 || offerDurationHours > kMaxHalfDays * kHalfDayHours) {
        engine::log::error("Special_Offer_Manager: stored offer duration ", offerDurationHours,
                           " h is outside 1 .. 72; ending the offer");
        DestroyLastOffer();
        return;
    }
    // Taken over only after both checks, so a damaged record never sets the start time.
    offerStartTime = *start;
    // The time may have run out while the game was closed.
    if (timeIsUp()) DestroyLastOffer();
}

// The start and duration stay in the store; with the flag at 0 start does not read them, and the
// next CreateOffer overwrites them. Calling this twice does no harm.
void Special_Offer_Manager::DestroyLastOffer() {
    if (offerUI) offerUI->setActive(false);
    anyOffersCurrently = false;
    if (auto* store = world().services().get<platform::KeyValueStore>()) store->setInt(kAvailKey, 0);
}

// Goes by the order Harley, Duke, R1. Owning nothing gives Harley, owning only Harley gives Duke,
// owning Harley and Duke gives R1, and owning all three gives "None". Without a store no bike
// counts as owned, so the pick is Harley. The name is set even when bikeImage is missing, so
// pricing does not depend on the picture.
void Special_Offer_Manager::SelectAppropriateBike() {
    const auto* store = world().services().get<platform::KeyValueStore>();
    const auto owned = [store](std::string_view key) { return store && store->getInt(key) == 1; };
    const auto show = [this](const std::shared_ptr<engine::Bitmap>& picture) {
        if (!bikeImage) return;
        bikeImage->picture = picture;
        // The slot may have been hidden by an earlier "None"; a picture must be seen.
        bikeImage->node().setActive(true);
    };
    if (!owned("UL_Harley")) {
        show(harleySprite);
        specialOfferBike = "Harley";
    } else if (owned("UL_Duke") && owned("UL_R1")) {
        if (bikeImage) bikeImage->node().setActive(false);
        specialOfferBike = "None";
    } else if (owned("UL_Duke")) {
        show(r1Sprite);
        specialOfferBike = "R1";
    } else {
        show(dukeSprite);
        specialOfferBike = "Duke";
    }
}

// Uses the last pick instead of reading ownership again, so the discounted bike is the one last
// pictured.
std::string Special_Offer_Manager::offerLockKey() const {
    if (!anyOffersCurrently || specialOfferBike.empty() || specialOfferBike == "None") return {};
    return "UL_" + specialOfferBike;
}

int Special_Offer_Manager::priceFor(std::string_view lockKey, int price) const {
    // The empty test matters: with no offer offerLockKey is empty too, and an empty lockKey would
    // otherwise match it and get the discount.
    if (lockKey.empty() || lockKey != offerLockKey()) return price;
    // The clamp keeps the result between 0 and the full price. At 30 percent, a price of 999 gives
    // 999 * 70 / 100 = 699; the product is formed in long long so a large price cannot overflow
    // int.
    const int percent = std::clamp(discountPercent, 0, 100);
    // Whole coins, rounded down to the player's advantage.
    return static_cast<int>(static_cast<long long>(price) * (100 - percent) / 100);
}
