#include "app/launch_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/version.h"

namespace {

// A screenshot path the window host can write: a .png in a folder that exists. Empty when
// it is fine, else what is wrong with it.
std::string checkScreenshotPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".png") return "'" + path + "' is not a .png file";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "the folder '" + folder.string() + "' of '" + path + "' does not exist";
    return {};
}

// "WIDTHxHEIGHT", each 64 .. 8192 pixels.
std::string readWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    try {
        std::size_t usedW = 0, usedH = 0;
        if (x == std::string::npos) throw std::invalid_argument("no x");
        const std::string w = text.substr(0, x), h = text.substr(x + 1);
        width = std::stoi(w, &usedW);
        height = std::stoi(h, &usedH);
        if (usedW != w.size() || usedH != h.size()) throw std::invalid_argument("trailing");
    } catch (const std::exception&) {
        return "'" + text + "' is not WIDTHxHEIGHT, such as 1280x720";
    }
    if (width < 64 || height < 64 || width > 8192 || height > 8192)
        return "'" + text + "': each side must be 64 to 8192 pixels";
    return {};
}

}  // namespace

ParseOutcome parseLaunchOptions(int argc, const char* const* argv, const std::vector<std::string>& sceneNames) {
    CLI::App cli{"Moto Street: a motorbike street-racing game.", "motostreet"};
    cli.footer(
        "Subcommand for testers and support:\n"
        "  motostreet store [--store PATH] list | get-int KEY | get-float KEY | get-string KEY |\n"
        "                   set-int KEY VALUE | set-float KEY VALUE | set-string KEY VALUE | clear");
    LaunchOptions o;
    bool version = false;
    std::uint64_t seed = 0;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--headless", o.headless, "Run without a window, GL or audio, at fixed 1/60 s frames");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random generator, for repeatable runs");
    cli.add_option("--store", o.storePath, "Save file to use instead of the one in the user's data folder");
    cli.add_option("--scene", o.scene, "Scene to start in")->check(CLI::IsMember(sceneNames));
    cli.add_option("--frames", o.frames, "Run this many frames, then exit 0")->check(CLI::NonNegativeNumber);
    cli.add_flag("--verbose", o.verbose, "Keep the debug log on for the whole run");
    int level = 0;
    auto* levelOption =
        cli.add_option("--level", level, "Level index raced in Main_Game (checked against the level table)")
            ->check(CLI::NonNegativeNumber);
    cli.add_option("--data", o.dataDir,
                   "Game data folder (default: the source tree's data/ from a build, else the installed one)");
    cli.add_flag("--summary", o.summary, "At exit print one JSON object with the run's results on standard output");
    auto* maxSimOption =
        cli.add_option("--max-sim-seconds", o.maxSimSeconds,
                       "Stop after this many seconds of game time (headless runs stop after 300 without it)")
            ->check(CLI::PositiveNumber);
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
                                 int w = 0, h = 0;
                                 return readWindowSize(text, w, h);
                             });

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "motostreet: " << e.what() << "\n\n" << cli.help();
        return {std::nullopt, 2};
    }
    if (version) {
        std::cout << "motostreet " << kMotoStreetVersion << "\n";
        return {std::nullopt, 0};
    }
    // Checks between options, worded like the parser's own.
    std::string conflict;
    if (!o.screenshots.empty() && o.headless)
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
    if (o.screenshotTimes.empty()) o.screenshotTimes.assign(o.screenshots.size(), 0.0);
    if (windowOption->count() > 0) readWindowSize(windowSize, o.windowWidth, o.windowHeight);
    o.maxSimSecondsGiven = maxSimOption->count() > 0;
    if (seedOption->count() > 0) o.seed = seed;
    if (levelOption->count() > 0) o.level = level;
    return {o, 0};
}
