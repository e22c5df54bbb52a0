/*
 * Runs a ReplayLibrary against a real folder and checks what is left on disk and what it hands
 * back. Small races are saved and flushed, and only then are the folder, list() and best() looked
 * at. Two kinds of file matter: race- files, of which a fixed number is kept, and one best- file
 * per level. Bad files planted by hand and a path in a folder that does not exist cover the
 * failing side.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "replay/replay_codec.h"
#include "replay/replay_library.h"

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test runs at the same time apart. The folder is deleted but not
// created here, so names() needs the library to have written first: iterating a folder that is not
// there throws.
class ReplayFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("motostreet-replays-" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static replay::ReplayFile race(int level, float seconds, bool finished = true) {
        replay::ReplayFile f;
        f.header.level = level;
        f.header.riders = {"Scout"};
        f.result.finished = finished;
        f.result.raceSeconds = seconds;
        f.intents.resize(10);
        return f;
    }
    std::vector<std::string> names(const char* prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
        // Directory iteration has no set order, and the test compares with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir_;
};

TEST_F(ReplayFolder, KeepsTheLastTwentyRacesAndEachLevelsBestRun) {
    replay::ReplayLibrary lib(dir_.string());
    lib.save(race(2, 50.0f));  // level 2's best, soon among the oldest
    for (int i = 0; i < 24; ++i) lib.save(race(i % 2, 60.0f + static_cast<float>(i)));
    lib.save(race(2, 55.0f));              // slower: not the best
    lib.save(race(2, 10.0f, false));       // never finished: never the best
    lib.flush();
    // 27 races were saved, so seven are gone, level 2's 50 s run and level 0's 60 s run among
    // them; their times below have to come from the best files.
    EXPECT_EQ(names("race-").size(), replay::ReplayLibrary::kKeptRaces);
    EXPECT_EQ(names("best-"), (std::vector<std::string>{"best-L00.msreplay", "best-L01.msreplay", "best-L02.msreplay"}));
    ASSERT_TRUE(lib.best(2));
    EXPECT_EQ(lib.best(2)->result.raceSeconds, 50.0f);
    EXPECT_EQ(lib.best(0)->result.raceSeconds, 60.0f);
    EXPECT_FALSE(lib.best(7));
    EXPECT_FALSE(fs::exists(dir_ / "race-x.msreplay.part"));
}

TEST_F(ReplayFolder, ADamagedOrForeignFileIsReportedInOneLineAndSkipped) {
    replay::ReplayLibrary lib(dir_.string());
    lib.save(race(1, 30.0f));
    lib.flush();
    std::ofstream(dir_ / "best-L04.msreplay") << "not a replay at all";
    std::ofstream(dir_ / "race-00000000-000000-L05.msreplay") << "";
    std::vector<std::string> lines;
    engine::log::setSink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    const auto entries = lib.list();
    const auto best = lib.best(4);
    // The sink writes into the local lines, so it is removed before an ASSERT can leave the test.
    engine::log::setSink({});
    ASSERT_EQ(entries.size(), 2u);  // the race and level 1's best
    EXPECT_FALSE(best);
    ASSERT_EQ(lines.size(), 3u);  // two in the list, one for the best
    for (const std::string& l : lines) {
        EXPECT_NE(l.find("skipped"), std::string::npos) << l;
        EXPECT_EQ(l.find('\n'), std::string::npos);
    }
}

TEST_F(ReplayFolder, AWriteThatCannotHappenIsNamed) {
    replay::ReplayLibrary lib(dir_.string());
    const std::string path = (dir_ / "no-such-folder" / "x.msreplay").string();
    // The parent folder is missing, so the write fails; the reason is kept under that path, and a
    // path never written gives an empty text.
    lib.saveCopy(path, race(0, 1.0f));
    EXPECT_NE(lib.errorFor(path).find("cannot be written"), std::string::npos);
    EXPECT_EQ(lib.errorFor((dir_ / "other").string()), "");
}

}  // namespace
