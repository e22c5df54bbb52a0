/*
 * Keeps one living manager: a later copy destroys its own node on waking, unless the earlier one
 * is already being destroyed.
 */
#include "adverts/ad_mob_manager.h"

#include "engine/node.h"
#include "engine/world.h"

adMobManager* adMobManager::myAdmobInstance = nullptr;

namespace {
engine::Weak<adMobManager> g_living;
}

void adMobManager::awake() {
    if (adMobManager* other = g_living.get(); other && other != this && !other->destroying()) {
        world().destroy(&node());
        return;
    }
    g_living.reset(this);
}

void adMobManager::onDestroy() {
    if (g_living.get() == this) g_living.reset();
}
