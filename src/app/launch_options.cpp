/*
 * Turns the command line into a LaunchOptions value, or into an exit code when the game should not
 * start. One function builds the CLI11 option table and then either hands it to a callback or
 * parses argv with it, so the help text and the described table cannot drift apart. Checks come in
 * two stages: validators look at the raw text of a single option during the parse, and conflicts
 * between options are tested afterwards. Only then are the values that need to know whether their
 * option was given copied from locals into the result.
 */
#include "app/launch_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/run_clock.h"
#include "app/version.h"
#include "datafile/printable_text.h"

namespace {

// An output file whose folder exists, so a long run does not fail only at its end. Empty
// when it is fine, else what is wrong with it.
// Whole numbers are written in decimal digits only: CLI11 would take "0x1" as 1, "-1" as the
// largest seed and "1e23" clamped, each a different run than the one asked for.
std::string checkDecimalWhole(const std::string& text) {
    // An empty result tells CLI11 that the text passed; any other string becomes the error
    // message. Twenty characters is the length of the largest 64-bit unsigned value,
    // 18446744073709551615.
    if (!text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos) return {};
    return "'" + datafile::printable(text, 40) + "' is not a whole number of 0 or more in decimal digits";
}

// A time limit NaN or infinity would never end the run.
std::string checkPositiveSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text, so "5s" is refused although strtod reads 5
    // from it. Text too large for a double, such as "1e999", comes back as infinity and fails the
    // isfinite test.
    if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0.0) return {};
    return "'" + datafile::printable(text, 40) + "' is not a finite number of seconds above 0";
}

std::string checkOutputFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare name such as "ui.json" has no parent path and means the current folder, so it passes
    // untested. The error_code overload makes a failed lookup count as no folder instead of
    // throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "the folder '" + folder.string() + "' of '" + path + "' does not exist";
    return {};
}

// A screenshot path the window host can write: a .png in a folder that exists.
std::string checkScreenshotPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower-casing lets "shot.PNG" pass. The unsigned char parameter matters because tolower is
    // undefined for negative char values, which bytes outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".png") return "'" + path + "' is not a .png file";
    return checkOutputFolder(path);
}

// "WIDTHxHEIGHT", each 64 .. 8192 pixels.
std::string readWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    try {
        std::size_t usedW = 0, usedH = 0;
        // Tested before the split: with no 'x', x + 1 would wrap to 0 and the whole text would be
        // taken as the height.
        if (x == std::string::npos) throw std::invalid_argument("no x");
        const std::string w = text.substr(0, x), h = text.substr(x + 1);
        width = std::stoi(w, &usedW);
        height = std::stoi(h, &usedH);
        // stoi stops quietly at the first character it cannot use, so the used counts must match
        // the lengths. "1280x720" splits into "1280" and "720" and uses 4 and 3 characters;
        // "1280x720p" uses 3 of 4 in the second part and is refused.
        if (usedW != w.size() || usedH != h.size()) throw std::invalid_argument("trailing");
    } catch (const std::exception&) {
        // The failures thrown above and stoi's own, for text without a number or a number too
        // large for int, share this one message.
        return "'" + text + "' is not WIDTHxHEIGHT, such as 1280x720";
    }
    // Both outputs are already written when this test fails, so a caller may use them only after
    // an empty result.
    if (width < 64 || height < 64 || width > 8192 || height > 8192)
        return "'" + text + "': each side must be 64 to 8192 pixels";
    return {};
}

// The option table, built once here for both readers: given `describe`, it is handed the
// table (the man page) and nothing is parsed; else argv is parsed against it.
ParseOutcome buildAndParse(int argc, const char* const* argv, const std::vector<std::string>& sceneNames,
                           const std::function<void(const CLI::App&)>& describe) {
    CLI::App cli{"Moto Street: a motorbike street-racing game.", "motostreet"};
    cli.footer(
        "Without options the game opens at the splash, in a window (without a display it races\n"
        "level 0 headless on the autopilot and prints the summary).\n\n"
        "Unattended race (output formats: docs/automation.md):\n"
        "  motostreet --headless --level 3 --autopilot --until results --summary --dump-store\n"
        "  --summary and --dump-store print one line each, the summary first.\n"
        "Unattended game through the menu:\n"
        "  motostreet --headless --script play.jsonl --autopilot --dump-ui ui.json --dump-store\n\n"
        "Replays (docs/replays.md):\n"
        "  motostreet replay FILE            watch a recorded race in a window\n"
        "  motostreet replay --verify FILE   re-simulate it headless; exit 0 when the result matches\n\n"
        "Subcommand for testers and support:\n"
        "  motostreet store [--store PATH] list | get-int KEY | get-float KEY | get-string KEY |\n"
        "                   set-int KEY VALUE | set-float KEY VALUE | set-string KEY VALUE | clear");
    // CLI11 keeps references to these fields and to the locals below and writes through them
    // during the parse, so all of them must outlive cli.parse.
    LaunchOptions o;
    bool version = false;
    std::uint64_t seed = 0;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--headless", o.headless, "Run without a window, GL or audio, at fixed 1/60 s frames");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random generator, for repeatable runs")
                           ->check(checkDecimalWhole);
    cli.add_option("--store", o.storePath, "Save file to use instead of the one in the user's data folder")
        ->check([](const std::string& path) { return path.empty() ? std::string("the store path is empty") : std::string(); });
    cli.add_option("--scene", o.scene, "Scene to start in")->check(CLI::IsMember(sceneNames));
    cli.add_option("--frames", o.frames, "Run this many frames, then exit 0")->check(checkDecimalWhole);
    cli.add_flag("--verbose", o.verbose, "Keep the debug log on for the whole run");
    // Plain locals rather than the optional fields: their 0 is also a valid choice, so the
    // option's count, not the value, later decides whether the field is set. No upper limit is
    // tested here for level, bike or skin.
    int level = 0, bike = 0, skin = 0;
    auto* sceneOption = cli.get_option("--scene");
    auto* levelOption =
        cli.add_option("--level", level,
                       "Level index raced in Main_Game (checked against the level table); starts Main_Game")
            ->check(checkDecimalWhole);
    auto* bikeOption =
        cli.add_option("--bike", bike, "Bike raced (index into data/bikes.json, 0 = the first); starts Main_Game")
            ->check(checkDecimalWhole);
    auto* skinOption =
        cli.add_option("--skin", skin, "Rider skin raced (0 to 4); starts Main_Game")->check(checkDecimalWhole);
    int riders = 0;
    // Both checks must pass: "0" is a decimal whole number but is stopped by the range, while
    // "0x2" is already stopped by the digit test.
    auto* ridersOption =
        cli.add_option("--riders", riders,
                       "Computer riders in the race (1 to " + std::to_string(kMaxRiders) +
                           "; default the level's 3); the extra ones line up on the grid behind, riding like the "
                           "level's riders in turn; starts Main_Game")
            ->check(checkDecimalWhole)
            ->check(CLI::Range(1, kMaxRiders, "a number of riders"));
    cli.add_flag("--autopilot", o.autopilot,
                 "The player's bike rides itself along the level's reference path, from GO! on, with the bike's "
                 "own tuning");
    std::string until;
    auto* untilOption = cli.add_option("--until", until,
                                       "End the run when this happens: results (the results screen "
                                       "is shown), menu (the menu has run a frame after a race)")
                            ->check(CLI::IsMember({"results", "menu"}));
    cli.add_flag("--dump-store", o.dumpStore,
                 "At exit print the whole store as one JSON object (key -> value) on standard output");
    cli.add_option("--dump-ui", o.uiDumpPath,
                   "At exit write every widget of the screens (path, shown, text) as one JSON object to FILE")
        ->check([](const std::string& path) { return checkOutputFolder(path); });
    std::string clockText;
    // The text is only validated here; it is parsed again for its value once the whole command
    // line has been accepted.
    auto* clockOption =
        cli.add_option("--clock", clockText,
                       "Testing aid: the local clock starts at \"YYYY-MM-DD HH:MM:SS\" and runs with the game's "
                       "unscaled time")
            ->check([](const std::string& text) {
                return app::parseClockText(text) ? std::string() : "'" + text + "' is not YYYY-MM-DD HH:MM:SS";
            });
    cli.add_option("--trace", o.tracePath,
                   "Write one JSON line per physics step to FILE: time, clock, the player's rank, each bike's "
                   "position, speed and path index");
    cli.add_option("--record", o.recordPath, "Write the replay of this run's race to FILE at the results");
    cli.add_option("--ghost", o.ghostPath,
                   "Race against the run of this replay FILE (same level) instead of the level's best");
    cli.add_option("--profile", o.profilePath,
                   "Write one JSON line per frame to FILE: the microseconds of each phase of the frame and of "
                   "each render pass (see docs/architecture.md)");
    cli.add_option("--script", o.scriptPath,
                   "Replay timed inputs from FILE (JSON lines; see docs/automation.md); checked before the game "
                   "starts")
        ->check(CLI::ExistingFile);
    cli.add_option("--host-reward", o.hostReward,
                   "What the desktop advert host answers to a rewarded advert: reward, fail or none")
        ->check(CLI::IsMember({"reward", "fail", "none"}));
    cli.add_option("--self-benchmark", o.selfBenchmark,
                   "The graphics self-benchmark of the first start in a window: auto (once, in a plain window "
                   "run), always, or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    cli.add_option("--data", o.dataDir,
                   "Game data folder (default: share/motostreet/data beside the installed program, else the "
                   "source tree's data/ from a build)");
    cli.add_option("--language", o.language,
                   "Language of the game's texts for this run only (zh or en); the stored setting stays as it is")
        ->check(CLI::IsMember({"zh", "en"}));
    cli.add_flag("--summary", o.summary, "At exit print one JSON object with the run's results on standard output");
    // The handle is kept because the field already holds 300 by default, so the value alone cannot
    // tell whether a limit was asked for.
    auto* maxSimOption =
        cli.add_option("--max-sim-seconds", o.maxSimSeconds,
                       "Stop after this many seconds of game time (headless runs stop after 300 without it)")
            ->check(checkPositiveSeconds);
    // A vector option would otherwise take several values after one flag. One value per flag, with
    // TakeAll gathering the repeats, makes "--screenshot a.png --screenshot b.png" two entries in
    // the order given, which is what pairs them with the --at values.
    cli.add_option("--screenshot", o.screenshots,
                   "Write a PNG of the window after the first frame at or past the matching --at (repeatable; the "
                   "game then goes on, in fixed 1/60 s frames so the picture repeats)")
        ->check([](const std::string& path) { return checkScreenshotPath(path); })
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_option("--at", o.screenshotTimes, "Game seconds of each --screenshot, in the same order (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::string windowSize;
    auto* windowOption = cli.add_option("--window-size", windowSize, "Window size in pixels, WIDTHxHEIGHT (1280x720)")
                             ->check([&](const std::string& text) {
                                 // Scratch variables, so checking the text leaves the window size
                                 // in the options unchanged.
                                 int w = 0, h = 0;
                                 return readWindowSize(text, w, h);
                             });

    // This comes before the parse, so the describing caller can pass a null argv. The table is a
    // local of this function, and the callback must not keep the reference it is given.
    if (describe) {
        describe(cli);
        return {std::nullopt, 0};
    }
    // CallForHelp derives from ParseError, so its handler must stay first; otherwise --help would
    // print to standard error and exit with 2. Help that was asked for goes to standard output,
    // help after a mistake to standard error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "motostreet: " << e.what() << "\n\n" << cli.help();
        return {std::nullopt, 2};
    }
    // The version is an ordinary flag, looked at after a successful parse but before the conflict
    // tests: "--version --at 5" prints the version, while "--version --frames x" is a parse error
    // and exits with 2.
    if (version) {
        std::cout << "motostreet " << kMotoStreetVersion << "\n";
        return {std::nullopt, 0};
    }
    // Checks between options, worded like the parser's own.
    std::string conflict;
    // Counts how often the four options were given, so "--level 0" is a race choice even though
    // its value equals the default.
    const bool raceChoice =
        levelOption->count() + bikeOption->count() + skinOption->count() + ridersOption->count() > 0;
    // Only the first conflict in this chain is reported. "--level 3 --scene Main_Game" passes
    // because the scene agrees with the race choice; with any other --scene it is refused.
    if (raceChoice && sceneOption->count() > 0 && o.scene != "Main_Game")
        conflict = "--level, --bike, --skin and --riders choose a race of Main_Game; --scene " + o.scene + " has none";
    else if (!o.screenshots.empty() && o.headless)
        conflict = "--screenshot needs a window; leave out --headless";
    else if (o.screenshots.empty() && !o.screenshotTimes.empty())
        conflict = "--at: no --screenshot to take at that time";
    else if (!o.screenshotTimes.empty() && o.screenshotTimes.size() != o.screenshots.size())
        conflict = "--at: " + std::to_string(o.screenshotTimes.size()) + " times for " +
                   std::to_string(o.screenshots.size()) + " screenshots; give one --at per --screenshot";
    if (!conflict.empty()) {
        std::cerr << "motostreet: " << conflict << "\n\n" << cli.help();
        return {std::nullopt, 2};
    }
    // Must follow the conflict tests, which treat times without screenshots as a mistake. Two
    // screenshots and no --at become two times of 0.0, so both lists have the same length from
    // here on.
    if (o.screenshotTimes.empty()) o.screenshotTimes.assign(o.screenshots.size(), 0.0);
    // The validator has already accepted this text, so the returned message can be dropped and the
    // fields receive a size within the limits.
    if (windowOption->count() > 0) readWindowSize(windowSize, o.windowWidth, o.windowHeight);
    // "--max-sim-seconds 300" repeats the default number but still counts as a limit that was
    // asked for.
    o.maxSimSecondsGiven = maxSimOption->count() > 0;
    if (seedOption->count() > 0) o.seed = seed;
    if (levelOption->count() > 0) o.level = level;
    if (bikeOption->count() > 0) o.bike = bike;
    if (skinOption->count() > 0) o.skin = skin;
    if (ridersOption->count() > 0) o.riders = riders;
    o.untilResults = untilOption->count() > 0 && until == "results";
    o.untilMenu = untilOption->count() > 0 && until == "menu";
    if (clockOption->count() > 0) o.clockStart = app::parseClockText(clockText);
    // Set from the options given, not from the scene's name, so "--scene Main_Menu" differs from a
    // start without options although both name the same scene. With "--level 3" alone this is true
    // and the scene becomes Main_Game below.
    o.sceneChosen = sceneOption->count() > 0 || raceChoice;
    // A race's choices start the race scene unless another scene was asked for.
    if (raceChoice && sceneOption->count() == 0) o.scene = "Main_Game";
    return {o, 0};
}

}  // namespace

ParseOutcome parseLaunchOptions(int argc, const char* const* argv, const std::vector<std::string>& sceneNames) {
    // The null callback becomes an empty std::function, which is what selects parsing.
    return buildAndParse(argc, argv, sceneNames, nullptr);
}

void describeLaunchOptions(const std::vector<std::string>& sceneNames,
                           const std::function<void(const CLI::App&)>& describe) {
    // The outcome is dropped because describing always gives no options and exit code 0. The
    // callback must not be empty, since an empty one selects the parsing path, and there is no
    // argv here to parse.
    buildAndParse(0, nullptr, sceneNames, describe);
}
