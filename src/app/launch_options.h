#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for. Every field has the value a player gets with no options.
struct LaunchOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;  // none: a fresh seed each run
    std::string storePath;              // empty: the default file in the user's data folder
    std::string scene = "Main_Menu";
    long frames = -1;  // < 0: run until the game quits
    bool verbose = false;
    std::optional<int> level;         // level index raced by "Main_Game"; none: the player's choice
    std::string dataDir;              // empty: located (content/data_dir.h)
    bool summary = false;             // print one JSON object on stdout at exit
    double maxSimSeconds = 300.0;     // headless race runs stop after this much game time
    bool maxSimSecondsGiven = false;  // the limit was asked for: it then also ends a windowed run
    // PNGs of the window: screenshots[i] after the first frame at or past game time
    // screenshotTimes[i] seconds (the lists are the same length).
    std::vector<std::string> screenshots;
    std::vector<double> screenshotTimes;
    int windowWidth = 1280;  // window pixels
    int windowHeight = 720;
};

struct ParseOutcome {
    std::optional<LaunchOptions> options;  // set when the game should start
    int exitCode = 0;                      // otherwise: 0 after --help or --version, 2 on a bad command line
};

// Parses argv (after the program name). Help, version and errors are printed here.
ParseOutcome parseLaunchOptions(int argc, const char* const* argv, const std::vector<std::string>& sceneNames);
