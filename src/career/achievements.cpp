/*
 * Sets an achievement's flag in the key-value store and, only on the call that sets it, reports it
 * to the game service if there is one.
 */
#include "career/achievements.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "platform/game_service.h"
#include "platform/key_value_store.h"

bool earnAchievement(engine::World& world, const AchievementDef& achievement) {
    auto* store = world.services().get<platform::KeyValueStore>();
    // Nothing is reported without a store, so a later call can still earn it.
    if (!store) {
        engine::log::warning("No store: achievement ", achievement.logName, " not recorded");
        return false;
    }
    if (store->getInt(achievement.flagKey) != 0) return false;
    store->setInt(achievement.flagKey, 1);

    if (auto* service = world.services().get<platform::GameService>()) {
        // The callback may outlive the caller's scene, so it owns its text.
        service->reportProgress(achievement.id, 100.0, [name = std::string(achievement.logName)](bool success) {
            if (success) engine::log::info("Completed Achievement ", name);
        });
    }
    // The result speaks for the flag alone, even if the report fails.
    return true;
}
