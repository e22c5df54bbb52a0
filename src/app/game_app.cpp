#include "app/game_app.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adverts/desktop_host_install.h"
#include "app/frame_profile_log.h"
#include "app/race_trace.h"
#include "app/race_watch.h"
#include "replay/data_fingerprint.h"
#include "replay/recording_context.h"
#include "replay/replay_codec.h"
#include "replay/replay_library.h"
#include "replay/replay_viewer.h"
#include "app/run_clock.h"
#include "adverts/ad_empty.h"
#include "app/run_script.h"
#include "app/scene_timings.h"
#include "app/graphics_benchmark.h"
#include "app/store_json.h"
#include "career/best_times.h"
#include "app/toast_overlay.h"
#include "app/ui_dump.h"
#include "app/version.h"
#include "content/loaders/data_dir.h"
#include "content/scenes/game_scenes.h"
#include "content/visuals/rider_figure.h"
#include "content/loaders/service_settings.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "engine/node.h"
#include "engine/render/effects_settings.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_system.h"
#include "engine/window/sdl_window_host.h"
#include "engine/world.h"
#include "platform/curl_http_client.h"
#include "platform/desktop_browser.h"
#include "platform/desktop_game_service.h"
#include "platform/desktop_host.h"
#include "platform/desktop_permissions.h"
#include "platform/sqlite_store.h"
#include "shell/player_settings.h"
#include "platform/store_lock.h"
#include "platform/store_path.h"
#include "platform/system_local_clock.h"
#include "race/menu_manager.h"
#include "shell/language_setting.h"

namespace {

// How long a read or save may wait for another program's lock during a frame, and at exit.
constexpr int kFrameLockWaitMs = 20;
constexpr int kExitLockWaitMs = 2000;
constexpr int kExitUnsaved = 1;

// What every run does around the world's frames, in a window or headless: ends the run when
// its limits or --until say so, replays the script into the frame about to run, and pumps the
// game service's callbacks after it.
class RunControl {
public:
    struct Limits {
        double maxSimSeconds = std::numeric_limits<double>::infinity();  // scaled game time
        // A paused game's scaled clock hardly moves; unattended runs also stop after this much
        // unscaled time.
        double maxUnscaledSeconds = std::numeric_limits<double>::infinity();
        bool untilResults = false;
        bool untilMenu = false;  // the menu has run a frame after a race scene was active
        // A run that started at the menu with a script and no --until: it ends this much
        // unscaled time after the script's last step, so that step's effects still show.
        bool endAfterScript = false;
        // Headless runs without --until end once the race is over: at the player's results,
        // or, with nobody riding the player's bike, once every computer rider has finished.
        bool endWhenRaceOver = false;
        bool playerRides = false;  // --autopilot
        // Nobody else will answer the rescue screen: the autopilot, or a headless run without
        // a script.
        bool answerRescue = false;
        // --summary: the race is read as its scene goes (RaceWatch::raceLeaving), since a run
        // through the menu ends after the race scene is gone.
        bool keepRaceSummary = false;
    };
    // The rescue screen is answered like a player who will not watch an advert: refused after
    // this much unscaled time, which leaves a script time to act.
    static constexpr double kRescueAnswerSeconds = 2.0;
    static constexpr double kAfterScriptSeconds = 1.0;
    RunControl(engine::World& world, app::RaceWatch& watch, Limits limits, engine::Input* input,
               app::ScriptPlayer* script, platform::GameService* service, platform::Permissions* permissions,
               app::SceneTimings timings, app::FrameProfileLog* profileLog)
        : world_(world),
          watch_(watch),
          limits_(limits),
          input_(input),
          script_(script),
          service_(service),
          permissions_(permissions),
          timings_(timings),
          profileLog_(profileLog) {
        if (limits_.keepRaceSummary) watch_.raceLeaving = [this] { lastRace_ = app::runSummary(world_, watch_); };
    }
    ~RunControl() { watch_.raceLeaving = nullptr; }
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Saves the store could not make are retried after each frame, never waited for; the
    // player is told once that progress is not being saved.
    void watchSaves(platform::SqliteStore* store, app::ToastOverlay* toasts, const engine::TextCatalog* texts) {
        store_ = store;
        toasts_ = toasts;
        texts_ = texts;
    }

    // The summary at exit: of the race scene still live, else of the last race the run saw,
    // with the run's own game seconds and frames.
    nlohmann::ordered_json summary() {
        if (watch_.menu() || !lastRace_) return app::runSummary(world_, watch_);
        nlohmann::ordered_json out = *lastRace_;
        out["sim_seconds"] = world_.time().time();
        out["frames"] = world_.time().frameCount();
        return out;
    }

    // False ends the run before the next frame.
    bool beforeFrame() {
        const engine::Time& t = world_.time();
        if (t.time() >= limits_.maxSimSeconds || t.unscaledTime() >= limits_.maxUnscaledSeconds) return false;
        if (limits_.untilResults && watch_.resultsShown()) return false;
        if (limits_.endWhenRaceOver) {
            if (watch_.resultsShown() || (!limits_.playerRides && watch_.opponentsDone())) return false;
        }
        if (limits_.untilMenu && menuFramesAfterRace_ > 0) return false;
        if (limits_.endAfterScript && script_ && script_->finished()) {
            if (scriptDoneAt_ < 0.0) scriptDoneAt_ = t.unscaledTime();
            if (t.unscaledTime() - scriptDoneAt_ >= kAfterScriptSeconds) return false;
        }
        return true;
    }
    // After the frame host's own frame set-up (a window has read its events by then).
    void frameInputs() {
        if (script_) script_->applyDue(world_, input_, world_.time().unscaledTime(), std::cerr);
        if (limits_.answerRescue) answerRescue();
    }
    void afterFrame() {
        if (profileLog_) profileLog_->afterFrame();
        if (store_ && !store_->retryUnsavedWrites() && !toldUnsaved_) {
            toldUnsaved_ = true;
            if (toasts_ && texts_) toasts_->tell(texts_->text("store.save_failed"));
        }
        if (service_) service_->pump();
        if (permissions_) permissions_->pump();
        timings_.afterFrame(world_);
        const std::string& scene = world_.activeScene().name();
        if (scene == "Main_Game") {
            raceSeen_ = true;
            menuFramesAfterRace_ = 0;
        } else if (scene == "Main_Menu" && raceSeen_) {
            ++menuFramesAfterRace_;
        }
    }

private:
    void answerRescue() {
        const Menu_Manager* m = watch_.menu();
        engine::Node* screen = m ? m->RewardedSaveScreen.get() : nullptr;
        if (!screen || !screen->activeInHierarchy()) {
            rescueSince_ = -1.0;
            return;
        }
        const double now = world_.time().unscaledTime();
        // An advert already asked for (a script or the player took the rescue) is answered by
        // the host; refusing under it would beat that answer.
        if (const AdEmpty* bridge = AdEmpty::Instance(); bridge && bridge->rewardPending()) {
            rescueSince_ = now;
            return;
        }
        if (rescueSince_ < 0.0) rescueSince_ = now;
        if (now - rescueSince_ < kRescueAnswerSeconds) return;
        rescueSince_ = -1.0;
        if (engine::Node* refuse = screen->find("RefuseBTN")) engine::UiEvents::click(*refuse);
    }

    engine::World& world_;
    app::RaceWatch& watch_;
    Limits limits_;
    double rescueSince_ = -1.0;
    double scriptDoneAt_ = -1.0;
    std::optional<nlohmann::ordered_json> lastRace_;
    bool raceSeen_ = false;
    int menuFramesAfterRace_ = 0;
    engine::Input* input_;
    app::ScriptPlayer* script_;
    platform::GameService* service_;
    platform::Permissions* permissions_;
    app::SceneTimings timings_;
    platform::SqliteStore* store_ = nullptr;
    app::ToastOverlay* toasts_ = nullptr;
    const engine::TextCatalog* texts_ = nullptr;
    bool toldUnsaved_ = false;
    app::FrameProfileLog* profileLog_;
};

// Fixed 1/60 s frames, as fast as the machine allows.
class HeadlessRunHost : public engine::FixedFrameHost {
public:
    HeadlessRunHost(RunControl& control, engine::Input& input) : control_(control), input_(input) {}
    bool beginFrame(float& frameSeconds) override {
        if (!control_.beforeFrame()) return false;
        input_.beginFrame();  // the window does this for itself; here nobody else drives frames
        control_.frameInputs();
        return FixedFrameHost::beginFrame(frameSeconds);
    }
    void endFrame(engine::World&) override { control_.afterFrame(); }

private:
    RunControl& control_;
    engine::Input& input_;
};

// The window's frames, under the same run control as the headless ones, and the
// screenshots asked for on the command line taken as their game time comes.
class WindowRunHost : public engine::FrameHost {
public:
    struct Shot {
        std::string path;
        double at = 0.0;  // game seconds
        bool taken = false;
    };
    WindowRunHost(const engine::World& world, engine::SdlWindowHost& window, RunControl& control,
                  std::vector<Shot> shots)
        : world_(world), window_(window), control_(control), shots_(std::move(shots)) {}

    bool beginFrame(float& frameSeconds) override {
        if (!control_.beforeFrame()) return false;
        if (!window_.beginFrame(frameSeconds)) return false;
        control_.frameInputs();
        return true;
    }
    void endFrame(engine::World& world) override {
        // A picture drawn straight into the window is gone after the swap: keep the one a
        // screenshot is due on.
        for (const Shot& shot : shots_)
            if (!shot.taken && world.time().time() >= shot.at) window_.renderer().keepNextFrame();
        window_.endFrame(world);
        control_.afterFrame();
        const double now = world.time().time();
        for (Shot& shot : shots_) {
            if (shot.taken || now < shot.at) continue;
            shot.taken = true;
            const std::string error = window_.saveScreenshot(shot.path);
            if (error.empty())
                engine::log::info("Screenshot ", shot.path, " at ", now, " s");
            else {
                std::cerr << "motostreet: screenshot " << shot.path << ": " << error << "\n";
                ++failedShots_;
            }
        }
    }
    // Screenshots whose time never came; each gets one line.
    // Screenshots not written, because their time never came or the file could not be written.
    int reportMissed() const {
        int missed = failedShots_;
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
    RunControl& control_;
    std::vector<Shot> shots_;
    int failedShots_ = 0;
};

}  // namespace

namespace {

// The race choices checked against the loaded data; an empty result when they fit, else the
// usage error that names the option.
std::string checkRaceChoices(const LaunchOptions& o, const content::GameData& data) {
    const auto outside = [](const char* option, int value, std::size_t count, const char* what) {
        return std::string(option) + " " + std::to_string(value) + " is outside the " + what + " (0 to " +
               std::to_string(static_cast<long>(count) - 1) + ")";
    };
    const std::size_t levels = data.race.levels.levels.size();
    if (o.level && static_cast<std::size_t>(*o.level) >= levels)
        return outside("--level", *o.level, levels, "level table");
    if (o.bike && static_cast<std::size_t>(*o.bike) >= data.bikes.bikes.size())
        return outside("--bike", *o.bike, data.bikes.bikes.size(), "bike catalogue");
    if (o.skin && *o.skin >= content::kRiderSkinCount)
        return outside("--skin", *o.skin, content::kRiderSkinCount, "rider skins");
    // A replay's header may list more riders than the command line allows.
    if (o.riders && (*o.riders < 1 || *o.riders > kMaxRiders))
        return "--riders " + std::to_string(*o.riders) + " is outside 1 to " + std::to_string(kMaxRiders);
    return {};
}

// The player's display and graphics settings on the window, and at the first plain start in a
// window the self-benchmark that picks the graphics preset. Runs that record pictures keep
// the window as the command line made it, so their pictures repeat.
void setUpDisplay(engine::World& world, engine::SdlWindowHost& window, content::GameData& data,
                  platform::KeyValueStore& store, const LaunchOptions& options, bool scripted) {
    world.services().set<engine::DisplayControl>(&window);
    world.services().set<engine::EffectsSettings>(&window.effects());
    if (!options.screenshots.empty()) return;
    if (const auto display = shell::settings::loadDisplay(store)) window.applyDisplay(*display);
    const bool firstStart = shell::settings::benchmarkRecord(store).empty();
    const bool plainRun = !scripted && !data.autopilot;
    const bool benchmark = options.selfBenchmark == "always" || (options.selfBenchmark == "auto" && firstStart && plainRun);
    if (benchmark) {
        const app::GraphicsBenchmarkResult r = app::runGraphicsBenchmark(world, window, data);
        if (r.completed) {
            shell::settings::saveGraphics(store, engine::GraphicsSettings::of(r.chosen));
            shell::settings::saveBenchmarkRecord(store, r.record());
        }
        std::string tried;
        for (const auto& [preset, ms] : r.tried)
            tried += engine::log::concat(tried.empty() ? "" : ", ", engine::presetName(preset), " ", ms, " ms");
        engine::log::info("Graphics: self-benchmark chose ", engine::presetName(r.chosen), " in ", r.seconds, " s (scene ", r.loadSeconds, " s; ", tried,
                          ")");
    }
    if (const auto graphics = shell::settings::loadGraphics(store)) window.applyGraphics(*graphics);
}

}  // namespace

int runGame(const LaunchOptions& options, const app::ReplayRun* replayRun) {
    const auto started = app::SceneTimings::Clock::now();
    engine::log::setForcedOn(options.verbose);

    const content::DataDirResult dataDir = content::locateDataDir(options.dataDir, MOTOSTREET_SOURCE_DATA_DIR);
    if (!dataDir.isValid()) {
        std::cerr << "motostreet: " << dataDir.error << "\n";
        return 1;
    }
    // A race started on its own (a replay check too) lays out only its own track: the level
    // list, which draws every track, is not shown before the race, and a later race lays out
    // (and checks) its track as it starts.
    content::TrackLoadPlan tracks;
    if (options.scene == "Main_Game") tracks.onlyLevel = options.level.value_or(0);
    auto loaded = content::loadGameData(dataDir.path, tracks);
    if (!loaded.isValid()) {
        std::cerr << "motostreet: " << loaded.error << "\n";
        return 1;
    }
    content::GameData& data = *loaded;
    const replay::DataFingerprint fingerprint = replay::fingerprintDataFolder(dataDir.path);
    if (const std::string bad = checkRaceChoices(options, data); !bad.empty()) {
        std::cerr << "motostreet: " << bad << "\n";
        return 2;
    }
    data.level = options.level;
    data.bike = options.bike;
    data.skin = options.skin;
    data.riders = options.riders;
    auto services = content::loadServiceSettings(dataDir.path);
    if (!services.isValid()) {
        std::cerr << "motostreet: " << services.error << "\n";
        return 1;
    }
    std::optional<app::ScriptPlayer> script;
    if (!options.scriptPath.empty()) {
        app::ScriptLoad load = app::loadScript(options.scriptPath);
        if (!load.isValid()) {
            std::cerr << "motostreet: --script " << load.error << "\n";
            return 2;
        }
        script.emplace(std::move(load.steps), options.scriptPath);
    }
    // Without a display the game still shows itself working: headless, ridden by the
    // autopilot (unless a script plays it) and reported by its summary. Nobody could press
    // the menu's buttons, so the plain game races level 0 instead.
    bool headless = options.headless;
    bool autopilot = options.autopilot;
    bool summary = options.summary;
    std::string scene = options.scene;
    const auto fallBackToHeadless = [&](const std::string& why) {
        const bool ridesItself = options.scriptPath.empty();
        const bool raceInstead = ridesItself && !options.sceneChosen;
        std::cerr << "motostreet: " << why << "; running " << (raceInstead ? "the race of level 0 " : "") << "headless"
                  << (ridesItself && !autopilot ? " with the autopilot" : "")
                  << (options.screenshots.empty() ? "" : ", without screenshots") << "\n";
        headless = true;
        if (ridesItself) {
            autopilot = true;
            summary = true;
        }
        if (raceInstead) scene = "Main_Game";
    };
    if (!headless) {
        std::string why;
        if (!engine::SdlWindowHost::displayAvailable(&why)) fallBackToHeadless(why);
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
    // One game per store: a second one would write over the first one's progress.
    const auto storeLock = platform::StoreLock::take(storePath);
    if (!storeLock.lock) {
        std::cerr << "motostreet: " << storeLock.error << "\n";
        return 1;
    }
    platform::SqliteStore::OpenOptions storeOptions;
    storeOptions.keepBackups = true;
    auto opened = platform::SqliteStore::open(storePath, std::cerr, storeOptions);
    if (!opened.isValid()) {
        std::cerr << "motostreet: " << opened.error << "\n";
        return 1;
    }
    // A frame never waits on another program's lock: a save it blocks is kept and retried.
    opened.store->setLockWait(kFrameLockWaitMs);
    if (replayRun && replayRun->prepareStore) replayRun->prepareStore(*opened.store, data);
    // Best times of checkpoint levels kept by older versions are not race times (career/best_times.h).
    career::upgradeBestTimes(*opened.store);
    // Every race the player rides goes into replays/ beside the store, written off the frame.
    std::optional<replay::ReplayLibrary> library;
    if (!replayRun) library.emplace(replay::ReplayLibrary::folderBeside(storePath));
    const std::unique_ptr<platform::DesktopGameService> gameService =
        content::makeDesktopGameService(*services, content::gameServiceRecordPath(storePath));
    // The services outlive the world that lists them.
    platform::DesktopPermissions permissions;
    platform::DesktopBrowser browser;
    platform::SystemLocalClock systemClock;
    // The exit promotion's HTTP: its Exit_Ads steps it once per frame while requests run.
    platform::CurlHttpClient http(content::httpLimitsOf(data.promotion));
    std::optional<app::RunClock> runClock;  // made once the world's clock exists

    // The input services outlive the world that lists them and the window that feeds them.
    engine::Input input;
    engine::PointerInput pointers;
    engine::World world;
    const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    world.random().setSeed(seed);
    world.services().set<platform::KeyValueStore>(opened.store.get());
    world.services().set<content::GameData>(&data);
    shell::applyStartLanguage(data.texts, *opened.store, options.language,
                              shell::systemLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                    std::getenv("LANG")));
    world.services().set<engine::TextCatalog>(&data.texts);
    world.services().set<platform::GameService>(gameService.get());
    world.services().set<platform::Permissions>(&permissions);
    world.services().set<platform::Browser>(&browser);
    world.services().set<platform::HttpClient>(&http);
    if (options.clockStart) runClock.emplace(*options.clockStart, world.time());
    world.services().set<platform::LocalClock>(runClock ? static_cast<platform::LocalClock*>(&*runClock)
                                                        : &systemClock);
    // Keys reach the game in every run: from the window, or from a script.
    world.services().set<engine::Input>(&input);
    engine::log::info("Seed ", seed, ", store ", storePath, ", data ", dataDir.path);

    replay::RecordingContext recording;
    recording.gameVersion = kMotoStreetVersion;
    recording.seed = seed;
    recording.dataHash = fingerprint.total;
    recording.dataFiles = fingerprint.files;
    recording.localTime = [&world] {
        const auto* clock = world.services().get<platform::LocalClock>();
        return clock ? app::localTimeText(clock->now()) : std::string();
    };
    bool recordWritten = false;
    if (!options.ghostPath.empty()) {
        replay::DecodeResult ghost = replay::readReplay(options.ghostPath);
        if (!ghost.file) {
            std::cerr << "motostreet: --ghost " << ghost.error << "\n";
            return 1;
        }
        recording.ghost = std::make_shared<const replay::ReplayFile>(std::move(*ghost.file));
    }
    if (replayRun) {
        recording.feed = replayRun->feed;
        recording.sampled = replayRun->sampled;
        recording.finished = replayRun->finished;
    } else {
        recording.finished = [&](replay::ReplayFile&& file) {
            auto kept = std::make_shared<const replay::ReplayFile>(std::move(file));
            recording.last = kept;
            if (!options.recordPath.empty()) {
                library->saveCopy(options.recordPath, *kept);
                recordWritten = true;
            }
            library->save(*kept);
        };
    }
    if (!replayRun || replayRun->feed) world.services().set<replay::RecordingContext>(&recording);
    // What the playback scene shows: set by the results and the level list, or by the
    // replay command.
    replay::PlaybackRequest playback;
    if (replayRun && replayRun->watch) {
        playback.file = replayRun->watch;
        playback.quitOnBack = true;
    }
    world.services().set<replay::PlaybackRequest>(&playback);
    if (library) world.services().set<replay::ReplayLibrary>(&*library);

    std::unique_ptr<engine::SdlWindowHost> window;
    if (!headless) {
        world.services().set<engine::PointerInput>(&pointers);
        engine::WindowDef def;
        def.width = options.windowWidth;
        def.height = options.windowHeight;
        // Pads SDL does not know: the game's own list, then the player's next to his progress.
        def.padMappingFiles = {dataDir.path + "/gamecontrollerdb.txt",
                               (std::filesystem::path(storePath).parent_path() / "gamecontrollerdb.txt").string()};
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
            fallBackToHeadless("cannot open the window (" + error + ")");
            world.services().set<engine::PointerInput>(nullptr);
        }
    }
    data.headlessRun = headless;
    // The menu signs the player in; a race started on its own (or instead of the menu, for
    // want of a window) skipped it, and its achievements would otherwise only reach the
    // service at the next menu start.
    if (scene == "Main_Game") gameService->signIn({});
    data.appVersion = kMotoStreetVersion;
    data.autopilot = autopilot;
    recording.autopilot = autopilot;

    engine::AudioSystemDef audioDef;
    audioDef.openDevice = !headless;
    audioDef.quietLibrary = !options.verbose;
    engine::AudioSystem audio(world, audioDef);
    engine::UiSystem ui(world);
    // Counted once here, so a translation's stray character is one line, not one per frame.
    if (!headless) engine::reportMissingGlyphs(ui.fonts(), data.texts);
    engine::AnimatorSystem animators(world);
    if (headless)
        ui.setDrawingEnabled(false);
    else
        ui.fonts().ensureLoaded();  // the font's one line comes at start-up, not with the first text

    platform::DesktopHostDef hostDef;
    hostDef.policy = platform::parseRewardPolicy(options.hostReward).value_or(platform::RewardPolicy::Reward);
    const auto advertHost = adverts::installDesktopHost(world, hostDef);
    app::ToastOverlay* toasts = app::ToastOverlay::install(world, *gameService, !headless);

    app::RaceWatch watch(world);
    registerGameScenes(world);
    if (window) setUpDisplay(world, *window, data, *opened.store, options, script.has_value());
    world.scenes().loadScene(scene);
    // After the scene's physics, so each line shows the bodies after their step.
    std::optional<app::RaceTrace> trace;
    if (!options.tracePath.empty()) {
        trace.emplace(world, watch);
        if (const std::string error = trace->open(options.tracePath); !error.empty()) {
            std::cerr << "motostreet: " << error << "\n";
            return 1;
        }
    }

    std::optional<app::FrameProfileLog> profileLog;
    if (!options.profilePath.empty()) {
        profileLog.emplace(world, window ? &window->renderer().profile() : nullptr);
        if (const std::string error = profileLog->open(options.profilePath); !error.empty()) {
            std::cerr << "motostreet: " << error << "\n";
            return 1;
        }
    }

    // The game-time limit is for unattended runs; a player's game runs until it quits.
    RunControl::Limits limits;
    if (headless || options.maxSimSecondsGiven) {
        limits.maxSimSeconds = options.maxSimSeconds;
        limits.maxUnscaledSeconds = std::max(4.0 * options.maxSimSeconds, options.maxSimSeconds + 60.0);
    }
    limits.untilResults = options.untilResults;
    limits.untilMenu = options.untilMenu;
    const bool untilGiven = options.untilResults || options.untilMenu;
    // A race started on its own ends with the race; a game started at the menu ends with its
    // script (the race in between is only part of it).
    const bool startedAtMenu = scene == "Main_Menu";
    limits.endWhenRaceOver = headless && !startedAtMenu && !untilGiven;
    limits.endAfterScript = headless && startedAtMenu && script && !untilGiven;
    limits.playerRides = autopilot;
    limits.answerRescue = autopilot || (headless && !script);
    limits.keepRaceSummary = summary;
    RunControl control(world, watch, limits, &input, script ? &*script : nullptr, gameService.get(), &permissions,
                       app::SceneTimings(started), profileLog ? &*profileLog : nullptr);
    control.watchSaves(opened.store.get(), toasts, &data.texts);

    int exitCode = 0;
    if (window) {
        std::vector<WindowRunHost::Shot> shots;
        for (std::size_t i = 0; i < options.screenshots.size(); ++i)
            shots.push_back({options.screenshots[i], options.screenshotTimes[i]});
        WindowRunHost host(world, *window, control, std::move(shots));
        exitCode = engine::runMainLoop(world, host, options.frames);
        if (host.reportMissed() > 0 && exitCode == 0) exitCode = 1;
    } else {
        HeadlessRunHost host(control, input);
        exitCode = engine::runMainLoop(world, host, options.frames);
    }
    if (profileLog) {
        if (const std::string error = profileLog->close(); !error.empty()) {
            std::cerr << "motostreet: " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }
    if (trace) {
        if (const std::string error = trace->close(); !error.empty()) {
            std::cerr << "motostreet: " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }
    if (library) library->flush();
    if (!options.recordPath.empty() && !replayRun) {
        const std::string error = !recordWritten ? "the run ended before the results, so it has no replay"
                                  : library      ? library->errorFor(options.recordPath)
                                                 : "";
        if (!error.empty()) {
            std::cerr << "motostreet: --record " << options.recordPath << ": " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }
    if (script && script->reportUnplayed(std::cerr) && exitCode == 0) exitCode = 1;
    if (script && script->failures() > 0 && exitCode == 0) exitCode = 1;
    if (!options.uiDumpPath.empty()) {
        if (const std::string error = app::writeUiDump(world, options.uiDumpPath); !error.empty()) {
            std::cerr << "motostreet: " << error << "\n";
            if (exitCode == 0) exitCode = 1;
        }
    }
    // One line each, the summary first.
    if (summary) std::cout << control.summary().dump() << "\n";
    if (options.dumpStore) std::cout << app::storeJsonText(*opened.store, -1) << "\n";
    // Progress the run made but could not save is a failed run, whatever else went well.
    if (!opened.store->saveUnsavedNow(kExitLockWaitMs)) {
        std::cerr << "motostreet: the progress of this run was not saved: " << opened.store->writeError() << "\n";
        if (exitCode == 0) exitCode = kExitUnsaved;
    }
    return exitCode;
}
