#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_clock.h"

namespace CLI {
class App;
}

// What the command line asked for. Every field has the value a player gets with no options.
struct LaunchOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;  // none: a fresh seed each run
    std::string storePath;              // empty: the default file in the user's data folder
    std::string scene = "Main_Menu";
    bool sceneChosen = false;  // --scene or a race choice named the scene; else the plain game
    long frames = -1;          // < 0: run until the game quits
    bool verbose = false;
    // The choices of a race started on its own, checked against the data once it is loaded;
    // none: level 0, the race scene's own bike, skin 0. Any of them starts "Main_Game".
    std::optional<int> level;
    std::optional<int> bike;
    std::optional<int> skin;
    std::optional<int> riders;  // computer riders in the race, 1 to kMaxRiders; none: the level's own
    bool autopilot = false;     // the player's bike rides itself along the reference path
    bool untilResults = false;  // --until results: end in the frame the results are shown
    bool untilMenu = false;     // --until menu: end once the menu has run a frame after a race
    bool dumpStore = false;     // print the whole store as one JSON object at exit
    std::string uiDumpPath;     // write every widget's text and visibility there at exit
    // A testing aid: the local clock starts at this time and runs with the game's unscaled
    // time (app/run_clock.h); none: the system's local time.
    std::optional<platform::LocalTime> clockStart;
    std::string tracePath;              // one JSON line per physics step; empty: no trace
    std::string recordPath;             // also write the replay of this run's race there
    std::string ghostPath;              // race against this replay's run; empty: the level's best
    std::string profilePath;            // one JSON line per frame with its phases' times; empty: none
    std::string scriptPath;             // timed inputs (app/run_script.h); empty: none
    std::string hostReward = "reward";  // the desktop host's answer to a rewarded advert
    std::string selfBenchmark = "auto"; // the graphics self-benchmark: auto, always, never
    std::string dataDir;                // empty: located (content/loaders/data_dir.h)
    std::string language;               // "zh" or "en" for this run only; empty: the stored setting
    bool summary = false;               // print one JSON object on stdout at exit
    double maxSimSeconds = 300.0;       // headless race runs stop after this much game time
    bool maxSimSecondsGiven = false;    // the limit was asked for: it then also ends a windowed run
    // PNGs of the window: screenshots[i] after the first frame at or past game time
    // screenshotTimes[i] seconds (the lists are the same length).
    std::vector<std::string> screenshots;
    std::vector<double> screenshotTimes;
    int windowWidth = 1280;  // window pixels
    int windowHeight = 720;
};

// The largest grid --riders may ask for.
constexpr int kMaxRiders = 32;

struct ParseOutcome {
    std::optional<LaunchOptions> options;  // set when the game should start
    int exitCode = 0;                      // otherwise: 0 after --help or --version, 2 on a bad command line
};

// Parses argv (after the program name). Help, version and errors are printed here.
ParseOutcome parseLaunchOptions(int argc, const char* const* argv, const std::vector<std::string>& sceneNames);

// Hands the same option table to `describe` without parsing anything, so the man page lists
// exactly what --help lists.
void describeLaunchOptions(const std::vector<std::string>& sceneNames,
                           const std::function<void(const CLI::App&)>& describe);
