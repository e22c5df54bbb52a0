#include "app/game_app.h"

#include <iostream>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "content/data_dir.h"
#include "content/game_scenes.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/world.h"
#include "platform/sqlite_store.h"
#include "platform/store_path.h"
#include "race/opponent_race.h"

namespace {

// Fixed frames that stop once the game clock has run for maxSeconds.
class SimTimeLimitHost : public engine::FixedFrameHost {
public:
    SimTimeLimitHost(const engine::World& world, double maxSeconds) : world_(world), maxSeconds_(maxSeconds) {}
    bool beginFrame(float& frameSeconds) override {
        if (world_.time().time() >= maxSeconds_) return false;
        return FixedFrameHost::beginFrame(frameSeconds);
    }

private:
    const engine::World& world_;
    double maxSeconds_;
};

}  // namespace

nlohmann::ordered_json runSummary(engine::World& world) {
    const OpponentRace* race = world.findObjectOfType<OpponentRace>(true);
    nlohmann::ordered_json out;
    out["level"] = race ? nlohmann::ordered_json(race->level) : nlohmann::ordered_json(nullptr);
    out["sim_seconds"] = world.time().time();
    out["frames"] = world.time().frameCount();
    nlohmann::ordered_json opponents = nlohmann::ordered_json::array();
    if (race) {
        for (const OpponentRace::Result& r : race->results()) {
            nlohmann::ordered_json o;
            o["name"] = r.name;
            o["completed"] = r.completed;
            o["time"] = r.completed ? nlohmann::ordered_json(r.time) : nlohmann::ordered_json(nullptr);
            o["resets"] = r.resets();
            o["crawl_resets"] = r.crawlResets;
            o["fall_resets"] = r.fallResets;
            opponents.push_back(std::move(o));
        }
    }
    out["opponents"] = std::move(opponents);
    return out;
}

int runGame(const LaunchOptions& options) {
    engine::log::setForcedOn(options.verbose);

    const content::DataDirResult dataDir = content::locateDataDir(options.dataDir, MOTOSTREET_SOURCE_DATA_DIR);
    if (!dataDir.isValid()) {
        std::cerr << "motostreet: " << dataDir.error << "\n";
        return 1;
    }
    auto loaded = content::loadGameData(dataDir.path);
    if (!loaded.isValid()) {
        std::cerr << "motostreet: " << loaded.error << "\n";
        return 1;
    }
    content::GameData& data = *loaded;
    const std::size_t levelCount = data.race.levels.levels.size();
    if (options.level && static_cast<std::size_t>(*options.level) >= levelCount) {
        std::cerr << "motostreet: --level " << *options.level << " is outside the level table (levels 0 to "
                  << static_cast<long>(levelCount) - 1 << ")\n";
        return 2;
    }
    data.level = options.level;
    data.headlessRun = options.headless;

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
    world.services().set<content::GameData>(&data);
    engine::log::info("Seed ", seed, ", store ", storePath, ", data ", dataDir.path);

    registerGameScenes(world);
    world.scenes().loadScene(options.scene);

    if (!options.headless) {
        // The window host arrives with the renderer; until then the game runs headless.
        std::cerr << "motostreet: this build has no window yet; running headless\n";
    }
    // The game-time limit is for unattended runs; a player's game runs until it quits.
    SimTimeLimitHost host(world, options.headless ? options.maxSimSeconds : std::numeric_limits<double>::infinity());
    const int exitCode = engine::runMainLoop(world, host, options.frames);
    if (options.summary) std::cout << runSummary(world).dump() << "\n";
    return exitCode;
}
