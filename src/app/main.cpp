#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/bench_ride_command.h"
#include "app/game_app.h"
#include "app/launch_options.h"
#include "app/replay_command.h"
#include "app/store_command.h"
#include "content/scenes/game_scenes.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One malloc arena for every thread. The game allocates on its main thread; the others
    // (the start-up's parallel sound synthesis, the GL driver's and the audio mixer's
    // threads) would each get an arena of their own, kept for the whole run with whatever
    // was freed in it: ~4 MB with sound on, for ~3 ms more synthesis at start-up.
    mallopt(M_ARENA_MAX, 1);
#endif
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
