/*
 * Drives the special offer manager through whole menu loads with a settable clock and an in-memory
 * store. A Device holds what lasts between runs, and each Menu built on it is one load of the
 * scene, so a test restarts the game by building another Menu on the same Device. The manager
 * draws or resumes an offer, counts it down and ends it, and the tests read the outcome from the
 * store, the scene nodes and the captured log. The last test covers the real system clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "career/special_offer_manager.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/local_clock.h"
#include "platform/memory_store.h"
#include "platform/system_local_clock.h"

namespace {

using namespace std::chrono;
using platform::LocalTime;

constexpr float kFrame = 1.0f / 60.0f;
const LocalTime kCreated = local_days{2026y / December / 23} + 18h + 5min + 7s;

class FakeClock : public platform::LocalClock {
public:
    LocalTime time = kCreated;
    LocalTime now() const override { return time; }
};

// What outlives a run of the game: the store and the wall clock.
struct Device {
    platform::MemoryStore store;
    FakeClock clock;
};

// One load of the menu scene with the offer's scene objects wired up.
struct Menu {
    engine::World world;
    engine::Input input;
    std::vector<std::string> lines;
    Special_Offer_Manager* offer = nullptr;
    engine::Node* offerUI = nullptr;
    engine::Node* window = nullptr;
    engine::Node* ads = nullptr;
    engine::Node* bikeAndCoins = nullptr;
    engine::Text* label = nullptr;
    engine::Image* image = nullptr;
    std::shared_ptr<engine::Bitmap> harley = std::make_shared<engine::Bitmap>();
    std::shared_ptr<engine::Bitmap> duke = std::make_shared<engine::Bitmap>();
    std::shared_ptr<engine::Bitmap> r1 = std::make_shared<engine::Bitmap>();

    // The services receive the addresses of the device's store and clock, so the Device must
    // outlive the Menu. They are set before the manager is added, as are the seed and the nodes,
    // so all is in place when the first frame runs.
    explicit Menu(Device& device, std::uint64_t seed = 1) {
        engine::log::setForcedOn(true);
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        world.services().set<platform::KeyValueStore>(&device.store);
        world.services().set<platform::LocalClock>(&device.clock);
        world.services().set<engine::Input>(&input);
        world.random().setSeed(seed);
        offerUI = world.createNode("OfferUI");  // the scene has it shown
        window = world.createNode("SpecialOfferWindow");
        ads = world.createNode("Ads", window);
        // Starting with the ads hidden and the bike group 400 lower lets the window test see both
        // being reset.
        ads->setActive(false);
        bikeAndCoins = world.createNode("BikeAndCoins", window);
        bikeAndCoins->setLocalPosition({0.0f, -400.0f, 0.0f});
        label = world.createNode("TimeLeft", offerUI)->addComponent<engine::Text>();
        image = world.createNode("BikeImage", bikeAndCoins)->addComponent<engine::Image>();
        offer = world.createNode("OfferManager")->addComponent<Special_Offer_Manager>();
        offer->offerUI = offerUI;
        offer->specialOfferWindow = window;
        offer->offerTimeLeftText = label;
        offer->adsObj = ads;
        offer->bikeAndCoins = bikeAndCoins;
        offer->bikeImage = image;
        offer->harleySprite = harley;
        offer->dukeSprite = duke;
        offer->r1Sprite = r1;
    }
    ~Menu() {
        // The sink captures this and writes to lines, so it must be removed before the Menu goes.
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }
    void frame() {
        world.tick(kFrame);
        // beginFrame comes after the tick, so a key set before frame() counts as newly pressed in
        // that tick and as held in the next.
        input.beginFrame();
    }
    bool logged(std::string_view prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// Writes the three keys the manager itself stores, with OFFER_AVAIL at 1 so that the next Menu
// takes up this offer and draws none.
void storeOffer(Device& device, std::string start, int hours) {
    device.store.setInt("OFFER_AVAIL", 1);
    device.store.setString("OFFER_START", start);
    device.store.setInt("OFFER_DUR", hours);
}

TEST(SpecialOffer, FirstStartDrawsHalfDayOfferAndStoresIt) {
    std::set<int> durations;
    // The seeds are fixed, so the outcome does not vary between runs. With six even chances, sixty
    // draws miss one of the lengths only about once in ten thousand such sets.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        Device device;
        Menu menu(device, seed);
        menu.frame();
        const int hours = device.store.getInt("OFFER_DUR");
        SCOPED_TRACE(hours);
        EXPECT_TRUE(hours >= 12 && hours <= 72 && hours % 12 == 0);
        durations.insert(hours);
        EXPECT_EQ(menu.offer->offerDurationHours, hours);
        EXPECT_EQ(device.store.getInt("OFFER_AVAIL"), 1);
        EXPECT_EQ(device.store.getString("OFFER_START"), "2026-12-23 18:05:07");
        EXPECT_TRUE(menu.offer->anyOffersCurrently);
        EXPECT_TRUE(menu.offerUI->activeSelf());
        EXPECT_TRUE(menu.logged("Created a new offer at : 2026-12-23 18:05:07"));
        EXPECT_TRUE(menu.logged("The offer was created for duration of " + std::to_string(hours) + " hours"));
    }
    EXPECT_EQ(durations, (std::set<int>{12, 24, 36, 48, 60, 72}));
}

TEST(SpecialOffer, RestartContinuesTheStoredOfferUntilItsTimeIsUp) {
    Device device;
    int hours = 0;
    {
        // The inner scope destroys the first menu, leaving the device as the one link to the
        // second.
        Menu first(device);
        first.frame();
        hours = device.store.getInt("OFFER_DUR");
    }
    // One second before the end the offer still runs. The label shows a second less than what is
    // left, hence 00:00:00 while the offer is on.
    device.clock.time = kCreated + hours * 1h - 1s;
    Menu second(device);
    second.frame();
    EXPECT_TRUE(second.logged("Found an old offer!"));
    EXPECT_FALSE(second.logged("Created a new offer"));
    EXPECT_EQ(second.offer->offerDurationHours, hours);
    EXPECT_EQ(second.offer->offerStartTime, kCreated);
    EXPECT_EQ(second.label->text(), "00:00:00");
    EXPECT_TRUE(second.offerUI->activeSelf());

    // Elapsed time now equals the duration exactly, and that already counts as ended.
    device.clock.time += 1s;
    second.frame();
    EXPECT_FALSE(second.offer->anyOffersCurrently);
    EXPECT_FALSE(second.offerUI->activeSelf());
    EXPECT_EQ(device.store.getInt("OFFER_AVAIL"), 0);

    // The open menu stays without an offer; the next load of it draws a new one.
    device.clock.time += 5h;
    for (int i = 0; i < 3; ++i) second.frame();
    EXPECT_FALSE(second.offer->anyOffersCurrently);
    EXPECT_EQ(device.store.getString("OFFER_START"), "2026-12-23 18:05:07");
    Menu third(device);
    third.frame();
    EXPECT_TRUE(third.offer->anyOffersCurrently);
    EXPECT_EQ(device.store.getString("OFFER_START"), Special_Offer_Manager::formatTime(device.clock.time));
}

TEST(SpecialOffer, CountdownOfA36HourOffer) {
    struct Case {
        seconds sinceCreation;
        const char* label;  // empty: the offer has ended
    };
    // Each running label is the duration minus the elapsed time minus one second: 36:00:00 less
    // 30:40:15 leaves 05:19:45, shown as 05:19:44. For the clock set back two hours, elapsed time
    // counts as zero; otherwise the label would read 37:59:59.
    const std::vector<Case> cases = {
        {0s, "35:59:59"},
        {12h, "23:59:59"},
        {30h, "05:59:59"},
        {30h + 40min + 15s, "05:19:44"},
        {35h + 59min + 59s, "00:00:00"},
        {-2h, "35:59:59"},  // clock set back: still running, shown as just begun
        {36h, ""},
        {100h, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceCreation.count());
        Device device;
        storeOffer(device, "2026-12-23 18:05:07", 36);
        device.clock.time = kCreated + c.sinceCreation;
        Menu menu(device);
        menu.frame();
        const bool running = *c.label != '\0';
        EXPECT_EQ(menu.offer->anyOffersCurrently, running);
        EXPECT_EQ(device.store.getInt("OFFER_AVAIL"), running ? 1 : 0);
        EXPECT_EQ(menu.offerUI->activeSelf(), running);
        if (running) {
            EXPECT_EQ(menu.label->text(), c.label);
        }
    }
}

TEST(SpecialOffer, DamagedStoredOfferEndsWithoutDrawingANewOne) {
    struct Case {
        const char* start;
        int hours;
    };
    // The clock stands at the creation time, so a 36 hour offer with a readable start would be
    // running; its end has to come from the bad text. The texts fail on form or on range: 30
    // February, hour 24, a T for the space, a trailing space, a sign in the year. 100000 hours is
    // over eleven years and would still be running if accepted.
    const std::vector<Case> cases = {
        {"", 36},
        {"yesterday", 36},
        {"2026-02-30 10:00:00", 36},
        {"2026-12-23 24:00:00", 36},
        {"2026-12-23T18:05:07", 36},
        {"2026-12-23 18:05:07 ", 36},
        {"+026-12-23 18:05:07", 36},
        {"2026-12-23 18:05:07", 0},
        {"2026-12-23 18:05:07", -12},
        {"2026-12-23 18:05:07", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + std::to_string(c.hours));
        Device device;
        storeOffer(device, c.start, c.hours);
        Menu menu(device);
        menu.frame();
        EXPECT_FALSE(menu.offer->anyOffersCurrently);
        EXPECT_EQ(device.store.getInt("OFFER_AVAIL"), 0);
        EXPECT_FALSE(menu.offerUI->activeSelf());
        EXPECT_FALSE(menu.logged("Created a new offer"));
        // An offer of 0 hours would run out by itself; the log line shows it was refused as
        // damaged.
        EXPECT_TRUE(menu.logged("Special_Offer_Manager: stored offer"));
    }
}

TEST(SpecialOffer, StartTimeTextReadsBackToTheSameTime) {
    for (const LocalTime t : {kCreated, LocalTime{local_days{2028y / February / 29}},
                              LocalTime{local_days{1999y / December / 31} + 23h + 59min + 59s}}) {
        const std::string text = Special_Offer_Manager::formatTime(t);
        SCOPED_TRACE(text);
        // Nineteen characters is YYYY-MM-DD HH:MM:SS with each field padded with zeros.
        ASSERT_EQ(text.size(), 19u);
        EXPECT_EQ(Special_Offer_Manager::parseTime(text), t);
    }
}

TEST(SpecialOffer, WindowPicturesTheFirstBikeNotOwned) {
    struct Case {
        int harley, duke, r1;
        const char* bike;
    };
    // The order is Harley, Duke, R1, and the first 0 wins: with 1, 0, 1 the Duke is shown though
    // the R1 is owned. With all three owned the name is None and the image is hidden.
    const std::vector<Case> cases = {
        {0, 0, 0, "Harley"}, {0, 1, 1, "Harley"}, {1, 0, 0, "Duke"},
        {1, 0, 1, "Duke"},   {1, 1, 0, "R1"},     {1, 1, 1, "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bike);
        Device device;
        device.store.setInt("UL_Harley", c.harley);
        device.store.setInt("UL_Duke", c.duke);
        device.store.setInt("UL_R1", c.r1);
        Menu menu(device);
        menu.frame();
        EXPECT_EQ(menu.offer->specialOfferBike, c.bike);
        const std::string bike = c.bike;
        const auto& expected = bike == "Harley" ? menu.harley : bike == "Duke" ? menu.duke : menu.r1;
        EXPECT_EQ(menu.image->node().activeSelf(), bike != "None");
        if (bike != "None") {
            EXPECT_EQ(menu.image->picture, expected);
        }
    }
}

TEST(SpecialOffer, WindowOpensWithItsElementsResetAndStartsClosed) {
    Device device;
    Menu menu(device);
    menu.frame();
    EXPECT_FALSE(menu.window->activeSelf());
    EXPECT_TRUE(menu.ads->activeSelf());
    EXPECT_EQ(menu.bikeAndCoins->localPosition(), glm::vec3(0.0f));

    // Buying a bike while the menu is open changes the picture the next time the window opens.
    device.store.setInt("UL_Harley", 1);
    // Both are put wrong again after the first frame's reset, so what is seen below comes from
    // SetOfferWindowOn.
    menu.ads->setActive(false);
    menu.bikeAndCoins->setLocalPosition({5.0f, 5.0f, 0.0f});
    menu.offer->SetOfferWindowOn(true);
    EXPECT_TRUE(menu.window->activeSelf());
    EXPECT_TRUE(menu.ads->activeSelf());
    EXPECT_EQ(menu.bikeAndCoins->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(menu.offer->specialOfferBike, "Duke");
    menu.offer->SetOfferWindowOn(false);
    EXPECT_FALSE(menu.window->activeSelf());
}

TEST(SpecialOffer, F10EndsTheRunningOfferOrSaysThereIsNone) {
    Device device;
    Menu menu(device);
    menu.frame();
    ASSERT_TRUE(menu.offer->anyOffersCurrently);
    menu.input.setKey(engine::Key::F10, true);
    menu.frame();
    EXPECT_FALSE(menu.offer->anyOffersCurrently);
    EXPECT_EQ(device.store.getInt("OFFER_AVAIL"), 0);
    EXPECT_FALSE(menu.offerUI->activeSelf());
    EXPECT_FALSE(menu.logged("NO OFFERS TO DESTROY!"));

    menu.frame();  // held, not pressed again
    EXPECT_FALSE(menu.logged("NO OFFERS TO DESTROY!"));
    // A frame with the key up is needed, or the second setKey would be no new press.
    menu.input.setKey(engine::Key::F10, false);
    menu.frame();
    menu.input.setKey(engine::Key::F10, true);
    menu.frame();
    EXPECT_TRUE(menu.logged("NO OFFERS TO DESTROY!"));
    EXPECT_FALSE(menu.offer->anyOffersCurrently);
}

TEST(OfferLocalClock, SystemClockReadsTheOsLocalTimeAndRejectsImpossibleFields) {
    const platform::SystemLocalClock clock;
    const auto utc = floor<seconds>(system_clock::now()).time_since_epoch();
    const auto local = clock.now().time_since_epoch();
    // Both counts are taken from the epoch, one in local and one in UTC time, so their difference
    // is the zone offset. Real offsets go up to 14 hours; 15 leaves room for the clock moving on
    // between the two reads.
    EXPECT_LE(abs(local - utc), seconds{hours{15}});
    EXPECT_FALSE(platform::SystemLocalClock::fromFields(2026, 13, 1, 0, 0, 0));
    EXPECT_FALSE(platform::SystemLocalClock::fromFields(2025, 2, 29, 0, 0, 0));
    EXPECT_FALSE(platform::SystemLocalClock::fromFields(2026, 1, 1, 0, -1, 0));
}

}  // namespace
