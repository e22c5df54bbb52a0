#include "app/game_app.h"

#include <iostream>
#include <random>

#include "content/game_scenes.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/world.h"
#include "platform/sqlite_store.h"
#include "platform/store_path.h"

int runGame(const LaunchOptions& options) {
    engine::log::setForcedOn(options.verbose);

    std::string storePath = options.storePath;
    if (storePath.empty()) {
        auto found = platform::defaultStorePath();
        if (!found.isValid()) {
            std::cerr << "motostreet: " << found.error << "\n";
            return 1;
        }
        storePath = found.path;
    }
    auto opened = platform::SqliteStore::open(storePath);
    if (!opened.isValid()) {
        std::cerr << "motostreet: " << opened.error << "\n";
        return 1;
    }

    engine::World world;
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    world.random().setSeed(seed);
    world.services().set<platform::KeyValueStore>(opened.store.get());
    engine::log::info("Seed ", seed, ", store ", storePath);

    registerGameScenes(world);
    world.scenes().loadScene(options.scene);

    if (!options.headless) {
        // The window host arrives with the renderer; until then the game runs headless.
        std::cerr << "motostreet: this build has no window yet; running headless\n";
    }
    engine::FixedFrameHost host;
    return engine::runMainLoop(world, host, options.frames);
}
