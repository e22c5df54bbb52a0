/*
 * Decodes a recorded race and either plays it back or proves it by running it again. Watching
 * builds a command line for the game and hands the recording over in ReplayRun::watch. Verifying
 * first compares the data folder's fingerprint, then runs the game headless with the header's
 * settings and the recording as input feed. SampleCheck compares the poses as they arrive, and
 * verify() compares the final result once runGame() has returned. The callbacks in ReplayRun refer
 * to locals of verify(), so they must not be called after it returns.
 */
#include "app/replay_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include <CLI/CLI.hpp>

#include "app/game_app.h"
#include "app/launch_options.h"
#include "content/loaders/data_dir.h"
#include "content/scenes/game_scenes.h"
#include "platform/key_value_store.h"
#include "replay/data_fingerprint.h"
#include "replay/replay_codec.h"

namespace app {
namespace {

// Three decimals show a position in metres to the millimetre, the precision at which positions are
// compared. snprintf cuts an overlong text instead of overrunning buf.
std::string point(const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
    return buf;
}

// A store of its own for the re-simulation, so checking a replay never touches the player's.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device rd;
        // The random number keeps checks that run at the same time from sharing a folder, and with
        // it a store.
        path_ = std::filesystem::temp_directory_path() / ("motostreet-verify-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do; a folder that cannot be removed simply stays.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The first pose sample of the re-simulation that is not the recorded one.
class SampleCheck {
public:
    // Keeps a reference, so the recording must outlive the check.
    explicit SampleCheck(const replay::ReplayFile& recorded) : recorded_(recorded) {}
    void operator()(const replay::PoseSample& s) {
        // Counted before any return, so i stays the sample's place in the run. Once a difference
        // is found later samples are ignored, as they would mostly repeat its consequences.
        const std::size_t i = seen_++;
        if (!difference_.empty()) return;
        // Only surplus samples are caught here. A re-simulation that stops early makes no further
        // calls; if it ends without results, verify() reports that.
        if (i >= recorded_.poses.size()) {
            differ(s.step, "the re-simulation runs on past the recording's last sample");
            return;
        }
        const replay::PoseSample& r = recorded_.poses[i];
        if (r.step != s.step) {
            differ(s.step, "a sample falls on another step (recorded at step " + std::to_string(r.step) + ")");
            return;
        }
        for (std::size_t k = 0; k < r.bikes.size() && k < s.bikes.size(); ++k) {
            // Compared at millimetre precision: 1.2341 and 1.2343 count as the same coordinate,
            // and a smaller drift than that is no difference.
            if (replay::toMillimetres(r.bikes[k].position) == replay::toMillimetres(s.bikes[k].position)) continue;
            // The conditional yields a temporary string, either a copy of the rider's name or "a
            // bike", and the const reference keeps it alive to the end of the loop body.
            const std::string& name = k < recorded_.header.riders.size() ? recorded_.header.riders[k] : "a bike";
            differ(s.step, name + " is at " + point(s.bikes[k].position) + ", recorded at " + point(r.bikes[k].position));
            return;
        }
    }
    const std::string& difference() const { return difference_; }

private:
    void differ(std::uint32_t step, const std::string& what) {
        char at[64];
        // With steps of 0.02 s, step 250 reads "step 250 (5.00 s)".
        std::snprintf(at, sizeof at, "step %u (%.2f s)", step, step * recorded_.header.stepSeconds);
        difference_ = std::string(at) + ": " + what;
    }
    const replay::ReplayFile& recorded_;
    std::size_t seen_ = 0;
    std::string difference_;
};

int verify(const std::string& path, const replay::ReplayFile& recorded, const std::string& dataOption,
           const std::string& tracePath, bool verbose, std::ostream& out, std::ostream& err) {
    const content::DataDirResult dataDir = content::locateDataDir(dataOption, MOTOSTREET_SOURCE_DATA_DIR);
    if (!dataDir.isValid()) {
        err << "motostreet: " << dataDir.error << "\n";
        return 1;
    }
    const replay::ReplayHeader& h = recorded.header;
    const replay::DataFingerprint here = replay::fingerprintDataFolder(dataDir.path);
    // Checked before anything runs: other data may well lead to another race, and that would look
    // like a bad recording. The message therefore says "not verified" instead of naming a
    // differing step.
    if (here.total != h.dataHash) {
        std::string what = replay::describeDataMismatch(h.dataFiles, here.files);
        // The totals can differ while the comparison by file finds nothing to name, so the message
        // still needs a reason.
        if (what.empty()) what = "the data folder differs";
        err << "motostreet: replay " << path << " was recorded with other data (" << what << "); not verified\n";
        return 1;
    }

    // Lives until verify() returns, so the store's folder exists throughout runGame() and is
    // removed on each way out.
    ScratchFolder scratch;
    LaunchOptions o;
    o.headless = true;
    o.seed = h.seed;
    o.level = h.level;
    o.bike = h.bike;
    o.skin = h.skin;
    o.autopilot = h.autopilot;
    // The recorded riders are the player's bike and the computer riders.
    if (h.riders.size() > 1) o.riders = static_cast<int>(h.riders.size()) - 1;
    o.sceneChosen = true;
    o.scene = "Main_Game";
    o.untilResults = true;
    o.dataDir = dataDir.path;
    o.storePath = scratch.file("verify.db");
    o.tracePath = tracePath;
    o.verbose = verbose;
    // Ends a re-simulation that never reaches its results. For 6000 recorded steps of 0.02 s the
    // limit is 150 s; the extra 30 s let a somewhat late finish be reported as a difference in
    // steps and not as a missing result.
    o.maxSimSeconds = static_cast<double>(recorded.result.steps) * h.stepSeconds + 30.0;
    o.maxSimSecondsGiven = true;

    SampleCheck check(recorded);
    std::optional<replay::ReplayFile> again;
    ReplayRun run;
    // Only a pointer is passed on, and the callbacks below capture check, again and h by
    // reference; all of them outlive the runGame() call.
    run.feed = &recorded;
    run.sampled = [&check](const replay::PoseSample& s) { check(s); };
    run.finished = [&again](replay::ReplayFile&& f) { again = std::move(f); };
    run.prepareStore = [&h](platform::KeyValueStore& store, const content::GameData& data) {
        // A bike index past the loaded list writes no upgrades. A negative one turns into a huge
        // number in the cast and is refused as well.
        if (static_cast<std::size_t>(h.bike) >= data.upgrades.bikes.size()) return;
        const auto& keys = data.upgrades.bikes[static_cast<std::size_t>(h.bike)];
        // The order engine, brakes, tyres is that of the recorded upgrades array; swapping two
        // would run the race with another bike set-up.
        store.setInt(keys.engineKey, h.upgrades[0]);
        store.setInt(keys.brakesKey, h.upgrades[1]);
        store.setInt(keys.tyresKey, h.upgrades[2]);
    };
    const int code = runGame(o, &run);
    if (code != 0) {
        err << "motostreet: replay " << path << ": the re-simulation failed (exit code " << code << ")\n";
        return 1;
    }
    const replay::ReplayResult& want = recorded.result;
    // The first differing sample takes precedence over the results, because it lies earlier in the
    // race and names the step where the runs part.
    std::string difference = check.difference();
    if (difference.empty()) {
        if (!again) {
            difference = "the re-simulated race ended without its results (recorded at step " +
                         std::to_string(want.steps) + ")";
        } else {
            const replay::ReplayResult& got = again->result;
            // Only the first mismatch is named. The race time is compared exactly, unlike
            // positions, so two times that differ very slightly can print the same six decimals.
            if (got.steps != want.steps)
                difference = "the results came at step " + std::to_string(got.steps) + ", recorded at step " +
                             std::to_string(want.steps);
            else if (got.rank != want.rank)
                difference = "rank " + std::to_string(got.rank) + ", recorded " + std::to_string(want.rank);
            else if (got.passedTime != want.passedTime)
                difference = "race time " + std::to_string(got.passedTime) + " s, recorded " +
                             std::to_string(want.passedTime) + " s";
            // Runs only while no difference is known, and stops at the first rider whose final
            // position differs.
            for (std::size_t k = 0; difference.empty() && k < want.finalPositions.size(); ++k) {
                const glm::vec3 g = k < got.finalPositions.size() ? got.finalPositions[k] : glm::vec3(0.0f);
                if (replay::toMillimetres(g) != replay::toMillimetres(want.finalPositions[k]))
                    difference = "final position of " + h.riders[k] + " " + point(g) + ", recorded " +
                                 point(want.finalPositions[k]);
            }
        }
    }
    if (!difference.empty()) {
        err << "motostreet: replay " << path << " differs from its re-simulation at " << difference << "\n";
        return 1;
    }
    char line[160];
    std::snprintf(line, sizeof line, "rank %d, race clock %.2f s, %u steps", want.rank, want.passedTime, want.steps);
    out << "motostreet: replay " << path << " verified: " << line << "\n";
    return 0;
}

}  // namespace

int runReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Watch a recorded race, or check it by re-simulating it (docs/replays.md).", "motostreet replay"};
    std::string file, dataDir, tracePath;
    bool verifyOnly = false, verbose = false;
    cli.add_flag("--verify", verifyOnly,
                 "Re-simulate headless from the recorded inputs; exit 0 only when finish time, rank and final "
                 "positions match, else name the first differing step");
    cli.add_option("FILE", file, "The replay file (.msreplay)")->required();
    cli.add_option("--data", dataDir, "Data folder to use (default: located as for the game)");
    cli.add_option("--trace", tracePath, "With --verify: the re-simulation's trace, as the game's --trace writes it");
    cli.add_flag("--verbose", verbose, "Keep the debug log on");
    // Options unknown here are not errors: they are collected in remaining() and passed on to the
    // game's own parser when watching.
    cli.allow_extras();
    cli.footer("Watching takes the game's window options too: --window-size, --screenshot/--at, --script, "
               "--headless, --max-sim-seconds, --frames.");
    // CLI11's parse() for a vector takes arguments from the back, so they go in reversed:
    // "--verify", "a.msreplay" becomes "a.msreplay", "--verify".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help or the error and returns its own code; anything but 0 is folded
        // into 2, as the command promises.
        return cli.exit(e, out, err) == 0 ? 0 : 2;  // --help, or a usage error
    }
    const replay::DecodeResult read = replay::readReplay(file);
    // The file is decoded before the modes part, so an unreadable replay gives exit code 1 in
    // both.
    if (!read.file) {
        err << "motostreet: replay " << read.error << "\n";
        return 1;
    }
    if (verifyOnly) return verify(file, *read.file, dataDir, tracePath, verbose, out, err);

    // Watching: the game's own options (window, screenshots, script) start the playback scene.
    std::vector<std::string> argv{"motostreet", "--scene", "Replay"};
    if (!dataDir.empty()) argv.insert(argv.end(), {"--data", dataDir});
    if (verbose) argv.push_back("--verbose");
    for (const std::string& extra : cli.remaining()) argv.push_back(extra);
    // Filled only after argv is complete: adding to argv could move its strings and leave these
    // pointers dangling.
    std::vector<const char*> raw;
    for (const std::string& a : argv) raw.push_back(a.c_str());
    const ParseOutcome parsed = parseLaunchOptions(static_cast<int>(raw.size()), raw.data(), gameSceneNames());
    // No options means that the parser has ended the matter itself, and its exit code is passed
    // on.
    if (!parsed.options) return parsed.exitCode;
    ReplayRun run;
    run.watch = std::make_shared<const replay::ReplayFile>(std::move(*read.file));
    return runGame(*parsed.options, &run);
}

}  // namespace app
