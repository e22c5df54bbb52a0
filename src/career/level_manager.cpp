/*
 * Fills the level list from the key-value store when the menu starts, then turns a chosen level
 * into a scene load. start runs InitializeLevelStats, which sets the isUnlocked flag that
 * ApplyLevel later checks. An accepted index goes into Player_DB, and LoadSelectedLevel then shows
 * the loading screen and starts the LoadAsynchronously routine. Scene references are weak and
 * tested before use, so a missing one skips only its own step.
 */
#include "career/level_manager.h"

#include <algorithm>

#include "adverts/ad_empty.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace {

void showImage(const engine::Weak<engine::Image>& image, bool visible) {
    if (image) image->node().setActive(visible);
}

}  // namespace

void Level_Manager::start() {
    if (loadingScreen) loadingScreen->setActive(false);
    showImage(blockingIMG, false);
    theDB = world().findObjectOfType<Player_DB>();
    InitializeLevelStats();
}

void Level_Manager::InitializeLevelStats() {
    const auto* store = world().services().get<platform::KeyValueStore>();
    for (std::size_t i = 0; i < levelDetails.size(); ++i) {
        level& l = levelDetails[i];
        // A count above three shows the three pictures there are.
        const int stars = store ? store->getInt(l.levelStarsPF) : 0;
        // Hide the whole row first: a repeated call may find fewer stars than the last one showed.
        // A count of 2 then shows entries 0 and 1.
        for (const auto& star : l.Stars) showImage(star, false);
        for (std::size_t s = 0; s < l.Stars.size() && static_cast<int>(s) < stars; ++s) showImage(l.Stars[s], true);

        const float best = store ? store->getFloat(l.levelBestTime) : 0.0f;
        // Anything but a positive time is none (older versions stored a time-out's clock).
        if (l.bestTimeText) {
            // With a time but no formatter the scene's text stays. The negated test below also
            // sends NaN to the dashes.
            if (best > 0.0f && bestTimeFormat)
                l.bestTimeText->setText(bestTimeFormat(best));
            else if (!(best > 0.0f))
                l.bestTimeText->setText("-- : -- : --");
        }

        if (i == 0) {
            l.isUnlocked = true;  // its lock and number stay as the scene has them
            continue;
        }
        l.isUnlocked = store && store->getInt(l.levelUnlockPF) == 1;
        showImage(l.lockImage, !l.isUnlocked);
        if (l.levelNum) l.levelNum->node().setActive(l.isUnlocked);
    }
}

void Level_Manager::ApplyLevel(int i) {
    engine::log::info("游戏开始");
    if (AdEmpty* adverts = AdEmpty::Instance()) adverts->ADShowChaPing();
    if (i < 0 || static_cast<std::size_t>(i) >= levelDetails.size()) {
        engine::log::error("Level_Manager: level ", i, " is not in the list (", levelDetails.size(), " levels)");
        return;
    }
    if (!levelDetails[static_cast<std::size_t>(i)].isUnlocked) return;
    if (theDB) theDB->levelChoice = i;
    showImage(blockingIMG, true);
    LoadSelectedLevel();
}

void Level_Manager::LoadSelectedLevel() {
    if (loadingScreen) loadingScreen->setActive(true);
    // No tips is a fault of the scene: show none rather than read past the list.
    if (loadingTipTxt && !allTips.empty())
        loadingTipTxt->setTextId(allTips[static_cast<std::size_t>(random().range(0, static_cast<int>(allTips.size())))]);
    // Each level loads this same scene; only levelChoice tells them apart.
    startRoutine(LoadAsynchronously("Main_Game"));
}

// The name is taken by value because the routine outlives the call, and a reference could dangle
// after the first wait.
engine::Routine Level_Manager::LoadAsynchronously(std::string levelName) {
    ao = world().scenes().loadSceneAsync(levelName);
    if (!ao) {
        engine::log::error("Level_Manager: scene \"", levelName, "\" cannot be loaded");
        co_return;
    }
    while (true) {
        // Set before the isDone test so the bar also gets the final progress.
        if (loadingBar) loadingBar->fillAmount = ao->progress();
        if (ao->isDone()) co_return;
        co_await engine::nextFrame();
    }
}
