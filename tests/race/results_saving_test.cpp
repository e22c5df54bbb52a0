#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fake_game_service.h"
#include "platform/sqlite_store.h"
#include "race_controller_fixture.h"

namespace {

constexpr int kFinished = 200;  // the child's exit status when it was never killed

// In a child process: a won sprint of level 0 (first place, no crash) on the SQLite store at
// `path`, killed with _exit just before save step `killAt` of its results; one past the last
// step lets it finish. Returns the child's exit status, or the number of steps it took.
int raceAndDie(const std::string& path, int killAt) {
    const pid_t child = fork();
    if (child == 0) {
        auto opened = platform::SqliteStore::open(path);
        if (!opened.isValid()) _exit(100);
        {
            RaceScene scene;
            platform::FakeGameService service;
            scene.world.services().set<platform::GameService>(&service);
            scene.world.services().set<platform::KeyValueStore>(opened.store.get());
            opened.store->setInt("PL_Money", 1000);
            opened.store->setInt("PL_FIRST", 2);  // a third win earns an achievement too
            scene.begin();
            scene.runScaled(3.1);
            int steps = 0;
            opened.store->setBeforeWriteStepForTesting([&] {
                if (steps++ == killAt) _exit(0);  // no destructor, no flush: as a SIGKILL
            });
            scene.rank->passedTime = 30.0f;
            scene.rank->lastPlayerRank = 1;
            scene.chosenBike().node().getComponent<playerPosition>()->finishReached = true;
            scene.mm->ShowGameOverScreen();
            _exit(killAt >= steps ? kFinished : 101);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<platform::StoreEntry> storedAt(const std::string& path) {
    auto opened = platform::SqliteStore::open(path);
    EXPECT_TRUE(opened.isValid()) << opened.error;
    return opened.isValid() ? opened.store->entries() : std::vector<platform::StoreEntry>{};
}

TEST(ResultsSaving, AKillBetweenAnyTwoWritesOfARacesResultsLeavesAllOrNone) {
    const std::string dir = testing::TempDir() + "/results-saving-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/progress.db";

    // The whole race once, and once killed before its first save: what "all" and "none" are.
    ASSERT_EQ(raceAndDie(path + ".all", 1000), kFinished);
    ASSERT_EQ(raceAndDie(path + ".none", 0), 0);
    const auto all = storedAt(path + ".all");
    const auto none = storedAt(path + ".none");
    ASSERT_NE(all, none);
    // Coins, stars, best time, the next level, the win counter and the achievement at least.
    EXPECT_GE(all.size(), none.size() + 4);

    int killsAfterAll = 0;
    for (int killAt = 1; killAt < 64; ++killAt) {
        const std::string run = path + "." + std::to_string(killAt);
        const int status = raceAndDie(run, killAt);
        if (status == kFinished) {
            EXPECT_EQ(storedAt(run), all);
            ++killsAfterAll;
            break;
        }
        ASSERT_EQ(status, 0) << "kill at step " << killAt;
        const auto stored = storedAt(run);
        EXPECT_TRUE(stored == none) << "kill at save step " << killAt << " left part of the results";
    }
    EXPECT_EQ(killsAfterAll, 1) << "the results never finished saving";
    std::filesystem::remove_all(dir);
}

}  // namespace
