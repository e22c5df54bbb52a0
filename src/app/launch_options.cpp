#include "app/launch_options.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/version.h"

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
    cli.add_option("--max-sim-seconds", o.maxSimSeconds, "Stop a headless run after this many seconds of game time")
        ->check(CLI::PositiveNumber);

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
    if (seedOption->count() > 0) o.seed = seed;
    if (levelOption->count() > 0) o.level = level;
    return {o, 0};
}
