#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/bench_ride_command.h"
#include "app/game_app.h"
#include "app/launch_options.h"
#include "app/replay_command.h"
#include "app/store_command.h"
#include "content/scenes/game_scenes.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "store") == 0) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return app::runStoreCommand(args, std::cout, std::cerr);
    }
    if (argc >= 2 && std::strcmp(argv[1], "replay") == 0) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return app::runReplayCommand(args, std::cout, std::cerr);
    }
    if (argc >= 2 && std::strcmp(argv[1], "bench-ride") == 0) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return app::runBenchRide(args, std::cout, std::cerr);
    }
    const ParseOutcome parsed = parseLaunchOptions(argc, argv, gameSceneNames());
    if (!parsed.options) return parsed.exitCode;
    return runGame(*parsed.options);
}
