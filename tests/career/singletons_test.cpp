/*
 * Checks that Player_DB and Info_Prompter stay the same single objects, with their values, while
 * scenes are loaded over one another. One test sets values in the menu, goes to the race and back,
 * and compares pointers and fields; the other checks the values a new world starts with.
 */
#include <gtest/gtest.h>

#include "career/info_prompter.h"
#include "career/player_db.h"
#include "content/scenes/game_scenes.h"
#include "engine/world.h"

namespace {

// Ticks until the load is done, for at most 100 frames. A failed ASSERT leaves this helper alone;
// the calling test carries on.
void loadInBackground(engine::World& world, const std::string& scene) {
    auto load = world.scenes().loadSceneAsync(scene);
    ASSERT_TRUE(load);
    for (int i = 0; i < 100 && !load->isDone(); ++i) world.tick(1.0f / 60.0f);
    ASSERT_TRUE(load->isDone());
    world.tick(1.0f / 60.0f);  // the copies' destruction and the starts run in the next frames
    world.tick(1.0f / 60.0f);
}

}  // namespace

TEST(CrossSceneSingletons, TheFirstOnesSurviveMenuReloadsWithTheirChoices) {
    engine::World world;
    registerGameScenes(world);
    world.scenes().loadScene("Main_Menu");
    world.tick(1.0f / 60.0f);

    // Kept to compare identity later: equal field values alone would not prove that the first
    // object survived.
    Player_DB* db = Player_DB::_Instance();
    Info_Prompter* prompter = Info_Prompter::myInfoPrompterInstance.get();
    ASSERT_NE(db, nullptr);
    ASSERT_NE(prompter, nullptr);
    EXPECT_TRUE(db->showCB);
    // These values differ from the ones a fresh run starts with, so a new copy taking the place of
    // the first would be noticed.
    db->bikeChoice = 2;
    db->levelChoice = 7;
    db->skinChoice = 3;
    db->shownSplash = true;
    prompter->trialBikeIndex = 4;

    loadInBackground(world, "Main_Game");
    // Set from the race scene through the static pointer, seen by the menu's type search.
    Info_Prompter::myInfoPrompterInstance->goDirectlyToGarage = true;
    loadInBackground(world, "Main_Menu");
    // The second load goes from the menu straight to the menu, with no race scene in between.
    loadInBackground(world, "Main_Menu");

    const auto dbs = world.findObjectsOfType<Player_DB>(true);
    const auto prompters = world.findObjectsOfType<Info_Prompter>(true);
    ASSERT_EQ(dbs.size(), 1u);
    ASSERT_EQ(prompters.size(), 1u);
    EXPECT_EQ(dbs[0], db);
    EXPECT_EQ(prompters[0], prompter);
    EXPECT_EQ(Player_DB::_Instance(), db);
    // Info_Prompter is reachable through two static pointers, and both must still lead to the
    // first object.
    EXPECT_EQ(Info_Prompter::_instance.get(), prompter);
    EXPECT_EQ(db->bikeChoice, 2);
    EXPECT_EQ(db->levelChoice, 7);
    EXPECT_EQ(db->skinChoice, 3);
    EXPECT_TRUE(db->shownSplash);
    EXPECT_TRUE(world.findObjectOfType<Info_Prompter>()->goDirectlyToGarage);
    EXPECT_EQ(prompter->trialBikeIndex, 4);
    EXPECT_EQ(world.activeScene().name(), "Main_Menu");
}

// The instances are reached through statics, so choices that outlived the world of the test above
// would show up here when both run in one process.
TEST(CrossSceneSingletons, StartValuesOfAFreshRun) {
    engine::World world;
    registerGameScenes(world);
    world.scenes().loadScene("Main_Menu");
    world.tick(1.0f / 60.0f);
    Player_DB* db = Player_DB::_Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->cbCounterRetry, 0);
    EXPECT_TRUE(db->showCB);
    EXPECT_EQ(db->bikeChoice, 0);
    const Info_Prompter* p = Info_Prompter::myInfoPrompterInstance.get();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->bikeTrialUsed || p->goDirectlyToGarage);
    EXPECT_EQ(p->originalBikeIndex + p->trialBikeIndex, 0);
}
