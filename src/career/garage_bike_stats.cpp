/*
 * Copies the saved upgrade levels and ownership flag into the bike's record, on each activation or
 * on a direct call; without a store the levels become 0 and a bike with a lock key counts as
 * locked.
 */
#include "career/garage_bike_stats.h"

#include "engine/world.h"
#include "platform/key_value_store.h"

void Garage_Bike_Stats::onEnable() { LoadLockAndLevels(); }

void Garage_Bike_Stats::LoadLockAndLevels() {
    const auto* store = world().services().get<platform::KeyValueStore>();
    StatsAndPrices& p = Prices_Upgrades;
    p.bikeEngineLevel = store ? store->getInt(p.engineUGPF) : 0;
    p.bikeBrakesLevel = store ? store->getInt(p.brakesUGPF) : 0;
    p.bikeTyresLevel = store ? store->getInt(p.tyresUGPF) : 0;
    // Any non-zero flag counts as owned.
    lockedInitially = !p.bikeLockPF.empty() && (!store || store->getInt(p.bikeLockPF) == 0);
}
