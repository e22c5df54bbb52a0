#include "app/game_app.h"

#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/data_dir.h"
#include "content/game_scenes.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/ui/ui_system.h"
#include "engine/window/sdl_window_host.h"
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

// The window's frames, stopped by a game-time limit like the headless ones, and the
// screenshots asked for on the command line taken as their game time comes.
class WindowRunHost : public engine::FrameHost {
public:
    struct Shot {
        std::string path;
        double at = 0.0;  // game seconds
        bool taken = false;
    };
    WindowRunHost(const engine::World& world, engine::SdlWindowHost& window, double maxSeconds, std::vector<Shot> shots)
        : world_(world), window_(window), maxSeconds_(maxSeconds), shots_(std::move(shots)) {}

    bool beginFrame(float& frameSeconds) override {
        if (world_.time().time() >= maxSeconds_) return false;
        return window_.beginFrame(frameSeconds);
    }
    void endFrame(engine::World& world) override {
        window_.endFrame(world);
        const double now = world.time().time();
        for (Shot& shot : shots_) {
            if (shot.taken || now < shot.at) continue;
            shot.taken = true;
            const std::string error = window_.saveScreenshot(shot.path);
            if (error.empty())
                engine::log::info("Screenshot ", shot.path, " at ", now, " s");
            else
                std::cerr << "motostreet: screenshot " << shot.path << ": " << error << "\n";
        }
    }
    // Screenshots whose time never came; each gets one line.
    int reportMissed() const {
        int missed = 0;
        for (const Shot& shot : shots_) {
            if (shot.taken) continue;
            ++missed;
            std::cerr << "motostreet: screenshot " << shot.path << " not taken: the game ended at "
                      << world_.time().time() << " s, before --at " << shot.at << "\n";
        }
        return missed;
    }

private:
    const engine::World& world_;
    engine::SdlWindowHost& window_;
    double maxSeconds_;
    std::vector<Shot> shots_;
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
    // Without a display the game still shows itself working: the same run, headless.
    bool headless = options.headless;
    if (!headless) {
        std::string why;
        if (!engine::SdlWindowHost::displayAvailable(&why)) {
            std::cerr << "motostreet: " << why << "; running headless"
                      << (options.screenshots.empty() ? "" : ", without screenshots") << "\n";
            headless = true;
        }
    }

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

    // The input services outlive the world that lists them and the window that feeds them.
    engine::Input input;
    engine::PointerInput pointers;
    engine::World world;
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    world.random().setSeed(seed);
    world.services().set<platform::KeyValueStore>(opened.store.get());
    world.services().set<content::GameData>(&data);
    engine::log::info("Seed ", seed, ", store ", storePath, ", data ", dataDir.path);

    std::unique_ptr<engine::SdlWindowHost> window;
    if (!headless) {
        world.services().set<engine::Input>(&input);
        world.services().set<engine::PointerInput>(&pointers);
        engine::WindowDef def;
        def.width = options.windowWidth;
        def.height = options.windowHeight;
        if (!options.screenshots.empty()) {
            // Pictures of a given game time repeat from run to run; such a run is not played
            // live, so it can afford the sun's shadows on a software renderer too.
            def.fixedFrameSeconds = 1.0f / 60.0f;
            def.vsync = false;
            def.shadows = engine::WindowDef::Shadows::On;
        }
        std::string error;
        window = engine::SdlWindowHost::create(def, input, pointers, error);
        if (!window) {
            std::cerr << "motostreet: cannot open the window (" << error << "); running headless\n";
            world.services().set<engine::Input>(nullptr);
            world.services().set<engine::PointerInput>(nullptr);
            headless = true;
        }
    }
    data.headlessRun = headless;

    engine::AudioSystemDef audioDef;
    audioDef.openDevice = !headless;
    audioDef.quietLibrary = !options.verbose;
    engine::AudioSystem audio(world, audioDef);
    engine::UiSystem ui(world);
    engine::AnimatorSystem animators(world);
    if (headless)
        ui.setDrawingEnabled(false);
    else
        ui.fonts().ensureLoaded();  // the font's one line comes at start-up, not with the first text

    registerGameScenes(world);
    world.scenes().loadScene(options.scene);

    // The game-time limit is for unattended runs; a player's game runs until it quits.
    const double limit =
        headless || options.maxSimSecondsGiven ? options.maxSimSeconds : std::numeric_limits<double>::infinity();
    int exitCode = 0;
    if (window) {
        std::vector<WindowRunHost::Shot> shots;
        for (std::size_t i = 0; i < options.screenshots.size(); ++i)
            shots.push_back({options.screenshots[i], options.screenshotTimes[i]});
        WindowRunHost host(world, *window, limit, std::move(shots));
        exitCode = engine::runMainLoop(world, host, options.frames);
        if (host.reportMissed() > 0 && exitCode == 0) exitCode = 1;
    } else {
        SimTimeLimitHost host(world, limit);
        exitCode = engine::runMainLoop(world, host, options.frames);
    }
    if (options.summary) std::cout << runSummary(world).dump() << "\n";
    return exitCode;
}
