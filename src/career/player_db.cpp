/*
 * Registers the first live instance in awake and destroys the node of a later one; start sets
 * showCB and clears cbCounterRetry.
 */
#include "career/player_db.h"

#include "engine/node.h"
#include "engine/world.h"

engine::Weak<Player_DB> Player_DB::thisInstance;

void Player_DB::awake() {
    world().dontDestroyOnLoad(&node());
    if (thisInstance && thisInstance.get() != this) {
        world().destroy(&node());
        return;
    }
    thisInstance.reset(this);
}

void Player_DB::start() {
    cbCounterRetry = 0;
    showCB = true;
}
