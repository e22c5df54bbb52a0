/*
 * Launches the built game as a child process and judges it by its exit code and printed text. Each
 * test hands its arguments to runGame, which assembles one shell command, waits for it to end and
 * returns a RunResult. Tests that need saved data take a path in the CommandLine fixture's scratch
 * folder, so several runs inside one test can share a store that no other test sees. Covered are
 * short headless runs, rejected arguments, a start without a display and the store subcommand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Runs the real game binary, as a player or a test script would.
namespace {

// exitCode is the program's own status, or -1 when it did not exit normally, for instance when a
// signal ended it; out mixes standard output and standard error.
struct RunResult {
    int exitCode;
    std::string out;
};

// The command goes through a shell, so arguments with spaces or quotes must arrive here already
// quoted. envPrefix is glued straight onto the binary's path and has to end in a space.
RunResult runGame(const std::string& args, const std::string& envPrefix = "") {
    const std::string cmd = envPrefix + std::string(MOTOSTREET_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // Called only after the read loop has met the end of the output. It returns a wait status
    // rather than the exit code, hence the unpacking below.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A scratch folder per test, removed when the test ends.
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running side by side apart, and the test name
        // separates the tests within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("motostreet-cli-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string tempStore(const char* name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(CommandLine, HeadlessFramesInEitherScene) {
    const std::string store = tempStore("frames.db");
    for (const std::string extra : {"", "--scene Main_Game", "--scene Main_Menu --seed 7 --verbose"}) {
        const RunResult r = runGame("--headless --frames 120 --store " + store + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << extra << "\n" << r.out;
    }
}

TEST_F(CommandLine, HelpVersionAndBadInput) {
    struct Case {
        std::string args;
        int exitCode;
        std::string mentions;
    };
    // Rejected input exits with 2, while help and version exit with 0. The 30 February case has
    // the right shape but names no real day, so checking the pattern of digits alone would let it
    // through.
    const Case cases[] = {
        {"--help", 0, "--headless"},
        {"--version", 0, "motostreet 0."},
        {"--bogus", 2, "bogus"},
        {"--frames -3", 2, "--frames"},
        {"--frames ten", 2, "--frames"},
        {"--seed x", 2, "--seed"},
        {"--scene Nowhere", 2, "Nowhere"},
        {"--until never", 2, "--until"},
        {"--clock tomorrow", 2, "is not YYYY-MM-DD HH:MM:SS"},
        {"--dump-ui /no/such/folder/ui.json", 2, "'/no/such/folder' of"},
        {"--clock '2026-02-30 10:00:00'", 2, "is not YYYY-MM-DD HH:MM:SS"},
        {"store get-int", 2, "KEY"},
        // Values CLI11 would read as something else than was written, or that never end a run.
        {"--max-sim-seconds nan", 2, "--max-sim-seconds: 'nan' is not a finite number of seconds above 0"},
        {"--max-sim-seconds inf", 2, "'inf' is not a finite number of seconds above 0"},
        {"--store ''", 2, "--store: the store path is empty"},
        {"--seed -1", 2, "--seed: '-1' is not a whole number of 0 or more in decimal digits"},
        {"--seed 1e23", 2, "--seed: '1e23' is not a whole number of 0 or more in decimal digits"},
        {"--level 0x1", 2, "--level: '0x1' is not a whole number of 0 or more in decimal digits"},
        {"--frames 1.5", 2, "--frames: '1.5' is not a whole number"},
    };
    for (const Case& c : cases) {
        const RunResult r = runGame(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
        if (c.exitCode == 2) {
            // Leaving out the first letter matches both "Usage" and "usage".
            EXPECT_NE(r.out.find("sage"), std::string::npos) << "usage shown for " << c.args;
        }
    }
}

// Nobody could press the menu's buttons without a display: a plain start races level 0 on the
// autopilot instead, and says so; a scene asked for is kept.
TEST_F(CommandLine, WithoutADisplayAPlainStartRacesLevelZero) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    const std::string store = tempStore("nodisplay.db");
    const RunResult plain = runGame("--store " + store + " --max-sim-seconds 3", noDisplay);
    EXPECT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_NE(plain.out.find("; running the race of level 0 headless with the autopilot"), std::string::npos)
        << plain.out;
    EXPECT_NE(plain.out.find("{\"level\":0,\"race_kind\":\"sprint\""), std::string::npos) << plain.out;

    // Same environment, but with a scene named: the notice must now lack the part about racing
    // level 0.
    const RunResult menu = runGame("--store " + store + " --scene Main_Menu --frames 30", noDisplay);
    EXPECT_EQ(menu.exitCode, 0) << menu.out;
    EXPECT_NE(menu.out.find("; running headless with the autopilot"), std::string::npos) << menu.out;
}

TEST_F(CommandLine, StoreSubcommandSeesWhatTheGameStores) {
    const std::string store = tempStore("sub.db");
    // The single quotes are for the shell: the key reaches the game as one argument, with its
    // space and double quotes intact.
    EXPECT_EQ(runGame("store --store " + store + " set-string 'say \"hi\"' '你好'").exitCode, 0);
    EXPECT_EQ(runGame("store --store " + store + " set-int PL_Money 250").exitCode, 0);
    const RunResult got = runGame("store --store " + store + " get-int PL_Money");
    // An exact match, so a stray log line on either stream would fail it too.
    EXPECT_EQ(got.out, "250\n");
    const RunResult list = runGame("store --store " + store + " list");
    EXPECT_NE(list.out.find("\"PL_Money\": 250"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("你好"), std::string::npos) << list.out;
}
