/*
 * Runs once at start. It asks for a sign-in whose answer arrives later through a callback, puts
 * the guest name on the labels when the store holds no name, then goes through ten flag keys and
 * reports those stored as 1 at full progress. Without a store nothing happens; without a service
 * only the guest label step remains.
 */
#include "career/check_achievements.h"

#include <utility>

#include "engine/log.h"
#include "engine/world.h"
#include "platform/game_service.h"
#include "platform/key_value_store.h"

void Check_Achievements::start() {
    auto* store = world().services().get<platform::KeyValueStore>();
    auto* service = world().services().get<platform::GameService>();
    if (!store) {
        engine::log::warning("Check_Achievements: no store");
        return;
    }

    if (service) {
        // The answer may come after the menu is gone; the name is still worth keeping then.
        service->signIn([self = engine::Weak<Check_Achievements>(this), store, service](bool) {
            const std::string name = service->userName();
            if (self) self->setLabels(name);
            store->setString(profileNameKey, name);
        });
    } else {
        engine::log::warning("Check_Achievements: no game service; nobody signs in");
    }

    // With a stored name the labels stay untouched here and wait for the sign-in answer, which
    // also replaces the guest text.
    if (store->getString(profileNameKey).empty()) setLabels(guestName);

    // The pairs point at the members, so no string is copied.
    const std::pair<const std::string*, const std::string*> earned[] = {
        {&GetSetGo, &getSetGoID},       {&ExpertRider, &expertRiderID},    {&StreetChamp, &streetChampID},
        {&kaChing, &kaChingID},         {&BikeKeeper, &bikeKeeperID},      {&BigShot, &bigShotID},
        {&RacingChamp, &racingChampID}, {&MarvellousMales, &marvellousID}, {&FlyHigh, &flyHighID},
        {&LikeTheWind, &likeWindID},
    };
    // Only while signed in at this moment: the sign-in just asked for has not answered yet.
    if (!service || !service->isSignedIn()) return;
    for (const auto& [flagKey, id] : earned)
        if (store->getInt(*flagKey) == 1) service->reportProgress(*id, 100.0, [](bool) {});
}

void Check_Achievements::setLabels(const std::string& name) {
    for (auto& label : profileName)
        if (label) label->setText(name);
}
