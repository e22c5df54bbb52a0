/*
 * Assembles the race scene in four steps that a background load can spread over frames: the track,
 * the level table with its opponents, the screens with the player's bikes, then the camera and the
 * race controller. A shared Parts record carries the results from step to step, and a track that
 * is not valid makes the later steps do nothing. The order matters, since opponents need the
 * track's starts and paths, the bikes need the screen's widgets, and the controller needs all of
 * them. The helpers bind buttons through weak pointers to the controller, attach the recorder's
 * ghost and apply the player's stored settings.
 */
#include "content/scenes/race_scene.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "adverts/ad_empty.h"
#include "adverts/advert_bridge_builder.h"
#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "bike/kest_ui_controller.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "content/visuals/bike_builder.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/race_bikes.h"
#include "content/visuals/headlight.h"
#include "content/scenes/race_camera.h"
#include "content/scenes/race_grid.h"
#include "content/screens/race_hud.h"
#include "content/screens/race_screen.h"
#include "content/scenes/rider_driver.h"
#include "shell/player_settings.h"
#include "content/track/track_visuals.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_names.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/rotation.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/menu_manager.h"
#include "race/obstacle_triggers.h"
#include "race/player_position.h"
#include "race/race_input.h"
#include "race/rank_manager.h"
#include "race/starting_effect.h"
#include "replay/race_recorder.h"
#include "replay/recording_context.h"
#include "replay/replay_viewer.h"
#include "replay/pose_puppets.h"
#include "replay/race_ghost.h"
#include "replay/replay_library.h"

namespace content {

// Puts one computer rider on the start of his path and returns the driver, with the bike still
// switched off. The definition's bike and path are used as indices unchecked, so they must fit the
// catalogue, the starts and the racing paths.
AI_Movement* buildOpponent(engine::World& world, const GameData& data, const OpponentDef& def, const TrackBuild& track,
                           engine::Node* parent, int riderSkin) {
    const BikeEntry& entry = data.bikes.bikes[static_cast<std::size_t>(def.bike)];
    // Start 0 belongs to the player, so path p begins at start p + 1: a rider on path 2 stands on
    // starts[3] and rides racingPaths[2].
    const StartPose& pose = track.starts[static_cast<std::size_t>(1 + def.path)];
    const float yaw = engine::rotation::eulerAngles(pose.rotation).y;
    BikeBuild bike = buildBike(world, entry, pose.position, yaw, parent, riderSkin);
    // Off before the driver is added, so that the driver can be given its path and tuning, and the
    // caller can still set grid distance and traffic, before the bike comes alive.
    bike.root->setActive(false);
    bike.control->activeControl = false;  // the driver writes its intent

    return addDriver(*bike.root, def, track.racingPaths[static_cast<std::size_t>(def.path)]);
}

namespace {

// Copies the plain figures of a level; obstacles and opponents stay empty here, and the scene
// fills them in for the raced level alone.
Menu_Manager::levels levelRecord(const LevelDef& def) {
    Menu_Manager::levels l;
    l.name = def.name;
    l.startPoint = def.startPoint;
    l.endPoint = def.endPoint;
    l.reward1 = def.reward1;
    l.reward2 = def.reward2;
    l.reward3 = def.reward3;
    l.startTime = def.startTime;
    l.timePerCP = def.timePerCP;
    l.stars3Time = def.stars3Time;
    l.stars2Time = def.stars2Time;
    return l;
}

// The level to race and, for a scene started on its own, the singletons that carry the
// choices. Returns the level index.
int settleChoices(engine::World& world, const GameData& data) {
    const int levelCount = static_cast<int>(data.race.levels.levels.size());
    // Coming from the menu the singleton already exists and its choices count; the values in the
    // game data are used only when there is none.
    Player_DB* db = Player_DB::_Instance();
    if (!db) {
        engine::Node* node = world.createNode("Player_DB");
        db = node->addComponent<Player_DB>();
        db->levelChoice = data.level.value_or(0);
        // A bike asked for explicitly wins, otherwise the settings' default bike is taken; level
        // and skin fall back to 0.
        db->bikeChoice = data.bike.value_or(data.settings.customBikeChoice);
        db->skinChoice = data.skin.value_or(0);
        world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
    }
    // Valid levels run from 0 to levelCount - 1: with 10 levels, 10 is already refused and 9 still
    // races.
    if (db->levelChoice < 0 || db->levelChoice >= levelCount) {
        engine::log::info("Main_Game: level ", db->levelChoice, " is past the level table (", levelCount,
                          " levels); racing level 0");
        // The correction is written back, so whatever reads the choice later agrees with the track
        // that gets built.
        db->levelChoice = 0;
    }
    return db->levelChoice;
}

// Ties a button to one controller operation; a screen without that button passes null and is
// skipped. The operation is a plain function pointer, so the lambdas handed in cannot capture
// anything.
void bindClick(engine::Button* button, engine::Weak<Menu_Manager> mm, void (*op)(Menu_Manager&)) {
    if (!button) return;
    button->onClick.add([mm, op] {
        // The button may outlive the controller, so the weak pointer is looked up at each click
        // and a click after its end does nothing.
        if (Menu_Manager* m = mm.get()) op(*m);
    });
}

// The rescue and the double reward are paid for by watching a rewarded advert; without the
// bridge (tests, tools) the action runs at once. An advert that fails says so.
void bindRewarded(engine::Button* button, engine::Weak<Menu_Manager> mm, void (*op)(Menu_Manager&)) {
    // The button must exist here, as there is no null check like the one in bindClick.
    button->onClick.add([mm, op] {
        // The action runs some time after the click, when the advert is over, so it looks the
        // controller up again instead of holding on to a pointer from the click.
        auto action = [mm, op] {
            if (Menu_Manager* m = mm.get()) op(*m);
        };
        auto failed = [mm] {
            if (Menu_Manager* m = mm.get()) m->ShowVideoAdWarning(true);
        };
        if (AdEmpty* bridge = AdEmpty::Instance())
            bridge->ShowRewardPanel("", action, failed);
        else
            action();
    });
}

// The run the ghost shows: the command line's --ghost when it is of this level, else the
// level's best run when the settings want a ghost; none while a replay is being checked.
std::shared_ptr<const replay::ReplayFile> ghostFor(engine::World& world, int level) {
    const auto* recording = world.services().get<replay::RecordingContext>();
    if (!recording || recording->feed) return nullptr;
    if (recording->ghost) {
        // A replay named on the command line settles the matter: if its level does not match, no
        // ghost appears, and the stored best run is not tried in its place.
        if (recording->ghost->header.level == level) return recording->ghost;
        engine::log::warning("Main_Game: the --ghost replay is of level ", recording->ghost->header.level,
                             ", this race is level ", level, "; no ghost");
        return nullptr;
    }
    const auto* store = world.services().get<platform::KeyValueStore>();
    const auto* library = world.services().get<replay::ReplayLibrary>();
    // Each of the three has to be there: the settings store, the replay library, and the player's
    // wish for a ghost.
    if (!store || !library || !shell::settings::ghostOn(*store)) return nullptr;
    std::optional<replay::ReplayFile> best = library->best(level);
    // The run is moved into shared ownership, because both the ghost and the puppets keep hold of
    // it.
    return best ? std::make_shared<const replay::ReplayFile>(std::move(*best)) : nullptr;
}

// The splits and, when there is a run to race against, its ghost: a see-through puppet of the
// recorded bike that nothing collides with.
void addGhost(engine::World& world, const GameData& data, engine::Node& manager, replay::RaceRecorder& recorder,
              const RaceScreen& screen, int level) {
    // Added even when no run is found, since the same component also shows the splits.
    auto* ghost = manager.addComponent<replay::RaceGhost>();
    ghost->recorder = &recorder;
    ghost->splitText = screen.ghostSplit;
    ghost->splitsTable = screen.splitsTable;
    // The first split text is left out, so with five texts on the screen four go into the table's
    // lines.
    for (std::size_t i = 1; i < screen.splitTexts.size(); ++i) ghost->tableLines.emplace_back(screen.splitTexts[i]);
    std::shared_ptr<const replay::ReplayFile> run = ghostFor(world, level);
    // The poses must not be empty because the first one places the puppet, and the recorded bike
    // must still be in the catalogue: with 10 bikes, a run on bike 10 shows no ghost. Leaving here
    // keeps the splits, which are already wired.
    if (!run || run->poses.empty() || run->header.bike < 0 ||
        static_cast<std::size_t>(run->header.bike) >= data.bikes.bikes.size())
        return;
    ghost->ghost = run;
    engine::Node* holder = world.createNode("Ghost");
    auto* puppets = holder->addComponent<replay::PosePuppets>();
    puppets->file = run;
    // Starts where the recording starts; the heading is a plain 0 here, not taken from the
    // recording.
    BikeBuild built = buildBike(world, data.bikes.bikes[static_cast<std::size_t>(run->header.bike)],
                                run->poses.front().bikes[0].position, 0.0f, holder, run->header.skin);
    built.root->setName("GhostBike");
    // Must come before the puppet list takes the bike, so that what is replayed is already a
    // puppet and not a bike that rides by itself.
    replay::PosePuppets::makePuppet(*built.control, true);
    puppets->puppets.push_back({built.control, 0});
    ghost->puppets = puppets;
}

// The results' replay button plays the race just finished in the playback scene.
void watchLastRace(engine::World& world) {
    const auto* recording = world.services().get<replay::RecordingContext>();
    auto* request = world.services().get<replay::PlaybackRequest>();
    // Needs a finished recording and a place to leave the request; without either the click is
    // logged and the results stay on screen.
    if (!recording || !recording->last || !request) {
        engine::log::error("Main_Game: no recording of this race to play back");
        return;
    }
    // The request is filled in before the scene change, as the playback scene takes its file from
    // there.
    request->file = recording->last;
    request->quitOnBack = false;
    world.scenes().loadScene("Replay");
}

void bindButtons(const RaceScreen& s, Menu_Manager* menu) {
    // One weak pointer serves all the bindings below; each lambda keeps its own copy.
    const engine::Weak<Menu_Manager> mm(menu);
    if (s.replayBTN) {
        // Playing back goes through the world's services and not through the controller, so this
        // one binding captures the world, which must outlive the button.
        engine::World& world = menu->world();
        s.replayBTN->onClick.add([&world] { watchLastRace(world); });
    }
    bindClick(s.pauseButton, mm, [](Menu_Manager& m) { m.PauseGame(true); });
    bindClick(s.resumeButton, mm, [](Menu_Manager& m) { m.PauseGame(false); });
    bindClick(s.pauseRetryButton, mm, [](Menu_Manager& m) { m.Replay(0); });
    bindClick(s.pauseHomeButton, mm, [](Menu_Manager& m) { m.HomePause(); });
    bindClick(s.soundButton, mm, [](Menu_Manager& m) { m.ToggleSound(); });
    bindClick(s.touchButton, mm, [](Menu_Manager& m) { m.SetControlsTo(0); });
    bindClick(s.tiltButton, mm, [](Menu_Manager& m) { m.SetControlsTo(1); });
    // Continuing after a rescue and doubling the reward go through the advert; refusing the rescue
    // is an ordinary click.
    bindRewarded(s.rescueAccept, mm, [](Menu_Manager& m) { m.ResumeGameRewarded(); });
    bindClick(s.rescueRefuse, mm, [](Menu_Manager& m) { m.EndGameRewarded(); });
    bindClick(s.nextButtonFirst, mm, [](Menu_Manager& m) { m.NextGameResults(); });
    bindClick(s.nextButtonSecond, mm, [](Menu_Manager& m) { m.NextRaceFromFirstPage(); });
    bindClick(s.next2BTN, mm, [](Menu_Manager& m) { m.PlayNextRace(); });
    bindRewarded(s.rewardAdsDoubleBTN, mm, [](Menu_Manager& m) { m.DoubleFinalResult(); });
    bindClick(s.RetryBTN, mm, [](Menu_Manager& m) { m.Replay(0); });
    bindClick(s.noVideoOk, mm, [](Menu_Manager& m) { m.ShowVideoAdWarning(false); });
    bindClick(s.homeButton, mm, [](Menu_Manager& m) { m.Home(); });
    bindClick(s.trialBuy, mm, [](Menu_Manager& m) { m.ConfimPurchasingTrialBike(); });
    bindClick(s.trialClose, mm, [](Menu_Manager& m) { m.ShowTrialBikePromptWindow(false); });
}

// Only the raced level has its track in this scene; the chooser's other buttons stay off.
void bindLevelChooser(const RaceScreen& s, Menu_Manager* menu, int builtLevel) {
    const engine::Weak<Menu_Manager> mm(menu);
    for (std::size_t i = 0; i < s.levelButtons.size(); ++i) {
        engine::Button* b = s.levelButtons[i];
        const int level = static_cast<int>(i);
        // Button order is level order: when level 2 was built, only levelButtons[2] can be
        // pressed.
        b->interactable = level == builtLevel;
        b->onClick.add([mm, level] {
            if (Menu_Manager* m = mm.get()) m->ChooseLevel(level);
        });
    }
}

// Hands the screen's widgets and the settings' figures to the controller. It has to run while the
// controller's node is switched off, because waking reads these fields.
void wireMenuManager(Menu_Manager& m, const RaceScreen& s, const GameData& data) {
    m.levelSelectionScreen = s.levelSelectionScreen;
    m.gameOverScreen = s.gameOverScreen;
    m.cpScreen1 = s.cpScreen1;
    m.raceScreen1 = s.raceScreen1;
    m.screen1LostHeading = s.screen1LostHeading;
    m.screen1WonHeading = s.screen1WonHeading;
    m.lostHeading = s.lostHeading;
    m.wonHeading = s.wonHeading;
    m.positionText = s.positionText;
    m.positionExtensionText = s.positionExtensionText;
    m.levelRewardText = s.levelRewardText;
    m.bonusRewardText = s.bonusRewardText;
    m.totalText = s.totalText;
    m.victoryText = s.victoryText;
    m.cpExtraTimeText = s.cpExtraTimeText;
    m.cpRemarkText = s.cpRemarkText;
    m.racePositionScr1Text = s.racePositionScr1Text;
    // The screen counts from 0 and the controller from 1, so stars[0] is star1, and rankTexts[3]
    // and timingTexts[3] belong to the fourth line.
    m.star1 = s.stars[0];
    m.star2 = s.stars[1];
    m.star3 = s.stars[2];
    m.starComplete = s.starComplete;
    m.rank1Txt = s.rankTexts[0];
    m.rank2Txt = s.rankTexts[1];
    m.rank3Txt = s.rankTexts[2];
    m.rank4Txt = s.rankTexts[3];
    m.timing1Txt = s.timingTexts[0];
    m.timing2Txt = s.timingTexts[1];
    m.timing3Txt = s.timingTexts[2];
    m.timing4Txt = s.timingTexts[3];
    m.screen2Circle = s.screen2Circle;
    m.countDownText = s.countDownText;
    m.typeOfRaceText = s.typeOfRaceText;
    m.countDownIncSpeed = data.settings.countDownIncSpeed;
    m.colorFadeSpeed = data.settings.colorFadeSpeed;
    m.pauseUI = s.pauseUI;
    m.bikeUI = s.bikeUI;
    m.customBikeChoice = data.settings.customBikeChoice;
    m.nextButtonFirst = s.nextButtonFirst;
    m.nextButtonSecond = s.nextButtonSecond;
    m.RetryBTN = s.RetryBTN;
    m.rewardAdsDoubleBTN = s.rewardAdsDoubleBTN;
    m.next2BTN = s.next2BTN;
    m.transitionAnimation = s.transitionAnimation;
    m.tchImage = s.tchImage;
    m.tiltImage = s.tiltImage;
    m.botNames = data.settings.botNames;
    m.RewardedSaveScreen = s.rescueScreen;
    m.soundStatusText = s.soundStatusText;
    m.noTiltControls = s.noTiltControls;
    m.raceBTN = s.raceBTN;
    m.brakeBTN = s.brakeBTN;
    m.trialBikePurchasePrompt = s.trialBikePurchasePrompt;
    m.videoAdUnavailUI = s.noVideo;
}

void wireRankManager(Rank_Manager& r, const RaceScreen& s, const RaceSettings& settings) {
    r.playerPositionText = s.playerPositionText;
    r.playTimeText = s.playTimeText;
    r.playerPosKnob = s.playerPosKnob;
    // One knob per opponent, in the screen's order; the screen was built for the number of riders
    // on the grid.
    for (engine::Node* knob : s.enemyKnobs) r.enemyKnobs.emplace_back(knob);
    // The two ends of the progress bar, between which the knobs travel.
    r.startY = settings.progressStartY;
    r.endY = settings.progressEndY;
}

// The player's devices in the race, and the settings they read from the store.
void wireRaceInput(Race_Input& r, Menu_Manager& menu, const RaceScreen& s, BikeCamera& camera, engine::World& world) {
    // Runs with or without a store; only the choices below need one.
    shell::settings::applyStoredSettings(world);
    r.menu = &menu;
    r.padLostText = s.padLostText;
    r.backToRoadText = s.backToRoadText;
    // A layout may lack any of the four controls, so each is checked before its node is taken, and
    // the list holds only those that exist.
    for (engine::Node* n : {s.raceBTN ? &s.raceBTN->node() : nullptr, s.brakeBTN ? &s.brakeBTN->node() : nullptr,
                            s.steerLeft ? &s.steerLeft->node() : nullptr, s.steerRight ? &s.steerRight->node() : nullptr})
        if (n) r.touchControls.emplace_back(n);
    // Without a store the input component, the HUD and the gearboxes keep their defaults.
    if (const platform::KeyValueStore* store = world.services().get<platform::KeyValueStore>()) {
        r.alwaysShowTouchControls = shell::settings::touchPedals(*store) == shell::settings::TouchPedals::Always;
        r.rumble = shell::settings::rumbleOn(*store);
        applyHudSettings(s, camera, menu, shell::settings::loadHud(*store));
        // The manual box is the player's choice for every bike he races.
        if (shell::settings::manualGearbox(*store))
            for (const auto& bike : menu.playerBikes)
                if (BikeControl* b = bike.get()) b->bikeSetting.automaticGear = false;
    }
}

}  // namespace

// Builds the track of one level between the level's own start and end points. The level must be a
// valid index, which settleChoices sees to for the race scene. A track that fails to build is
// logged and still returned, so the caller has to ask isValid before using it.
TrackBuild buildLevelTrack(engine::World& world, const GameData& data, int level) {
    const LevelDef& def = data.race.levels.levels[static_cast<std::size_t>(level)];
    const TrackLayout* layout = data.race.trackOfLevel(level);
    if (!layout) {
        // A track first laid out now (the run began with another level's race) that fails its
        // checks stops the game with the loader's line, as it would have stopped the load.
        std::cerr << "motostreet: " << data.race.layOut(def.track) << "\n";
        world.requestQuit(1);
        return {};
    }
    TrackBuildOptions options;
    options.startPoint = def.startPoint;
    options.endPoint = def.endPoint;
    options.timeOfDay = def.timeOfDay;
    // A headless run skips what is only there to be seen.
    options.visuals = !data.headlessRun;
    // Checkpoint triggers only where they count: a checkpoint passed in a sprint adds time.
    if (LevelTable::isCheckpointLevel(level)) options.checkpoints = def.checkpoints;
    TrackBuild track = buildTrack(world, *layout, options);
    if (!track.isValid()) engine::log::error("Main_Game: ", track.error);
    return track;
}

// Queues the steps and returns before they need to have run, so the game data and the world are
// captured by reference and must live until the last step is done.
void buildRaceScene(engine::SceneBuild& build, const GameData& data) {
    // What one step hands the next; the steps run in separate frames of a background load.
    struct Parts {
        int level = 0;
        TrackBuild track;
        std::vector<Menu_Manager::levels> table;
        RaceScreen screen;
        std::vector<RaceBike> bikes;
        // Shared, because the drivers that keep clear hold on to the traffic list after the
        // loading steps and their Parts are gone.
        std::shared_ptr<RaceTraffic> traffic = std::make_shared<RaceTraffic>();
    };
    // Each step's lambda holds a share of the record, which keeps it alive between frames and
    // frees it with the last step.
    auto parts = std::make_shared<Parts>();
    engine::World& world = build.world();

    // The track: meshes, colliders, paths and triggers, the bulk of the work.
    build.then([&world, &data, parts] {
        // First of all, since the track and everything after it depend on the level settled here.
        parts->level = settleChoices(world, data);
        adverts::buildAdvertBridge(world);
        parts->track = buildLevelTrack(world, data, parts->level);
        for (const ObstacleBuild& o : parts->track.obstacles) {
            // Obstacles without a trigger have nothing to set off and stay as the track built
            // them.
            if (!o.trigger) continue;
            o.trigger->addComponent<Obstacle_Triggers>()->target = o.target;
        }
    });

    // The level table and the level's opponents.
    build.then([&world, &data, parts] {
        // The same check opens each later step: after a failed track there are no starts or paths
        // to build on.
        if (!parts->track.isValid()) return;
        const LevelDef& def = data.race.levels.levels[static_cast<std::size_t>(parts->level)];
        for (const LevelDef& l : data.race.levels.levels) parts->table.push_back(levelRecord(l));
        // Taken only after the loop has filled the table; a push_back after this line could move
        // the entries and leave the reference dangling.
        Menu_Manager::levels& raced = parts->table[static_cast<std::size_t>(parts->level)];
        raced.obstacles = parts->track.levelSet;
        engine::Node* opponents = world.createNode("Opponents");
        // With three riders in the level and five asked for, the last one (k = 4) rides like
        // preset 1, starts 8 m further back, keeps clear of the bikes ahead and, with five skins,
        // wears skin 1.
        for (const GridPlace& place : raceGrid(def, data.riders)) {
            const OpponentDef& rider = def.opponents[static_cast<std::size_t>(place.preset)];
            AI_Movement* ai = buildOpponent(world, data, rider, parts->track, opponents, place.riderSkin);
            // The bike was placed on the path's start itself; the driver is told how far behind it
            // his row stands.
            ai->gridBack = place.back;
            if (place.keepsClear) ai->traffic = parts->traffic;
            // Every rider joins the list, also those who do not keep clear themselves, so that the
            // rows behind can see the first row.
            parts->traffic->bikes.emplace_back(ai->getComponent<BikeControl>());
            raced.opponents.emplace_back(&ai->node());
        }
    });

    // The screens and the player's race bikes.
    build.then([&world, &data, parts] {
        if (!parts->track.isValid()) return;
        // Counted from the opponents really built, so the screen has a knob for each, whether the
        // level or the command line set the number.
        const auto riders = parts->table[static_cast<std::size_t>(parts->level)].opponents.size();
        parts->screen = buildRaceScreen(world, static_cast<int>(parts->table.size()), data.layouts.race,
                                        static_cast<int>(riders));
        // After the screen, whose pedals, steering buttons and bonus displays are handed to the
        // bikes here.
        parts->bikes = buildRaceBikes(world, data.bikes, data.upgrades, parts->track, data.settings, parts->screen,
                                      data.autopilot);
        // All garage bikes are entered, as it is not settled here which of them the race
        // controller will switch on.
        for (const RaceBike& b : parts->bikes) parts->traffic->bikes.emplace_back(b.control);
        // After sunset every bike rides with its headlight on.
        if (data.race.levels.levels[static_cast<std::size_t>(parts->level)].timeOfDay != TimeOfDay::Day) {
            for (const RaceBike& b : parts->bikes)
                if (b.control) switchOnHeadlight(world, b.control->node());
            // Reads the opponents from the table, so this has to happen before the last step moves
            // the table into the controller.
            for (const auto& opponent : parts->table[static_cast<std::size_t>(parts->level)].opponents)
                if (engine::Node* node = opponent.get()) switchOnHeadlight(world, *node);
        }
    });

    // The camera and the race controller, wired to all of the above.
    build.then([&world, &data, parts] {
        if (!parts->track.isValid()) return;
        const int level = parts->level;
        const RaceScreen& screen = parts->screen;
        engine::Node* cameraNode = world.createNode("Main Camera");
        cameraNode->setTag("MainCamera");
        // The camera sees as far as the track's look lets anything be visible, so nothing is drawn
        // beyond that distance.
        BikeCamera* camera = setUpChaseCamera(world, cameraNode, screen.dashboard.widgets,
                                              visibleDistance(data.race.trackOfLevel(level)->data().look));
        // One slot for each sweep point; the bikes' "Cam_Points" children were built from the same
        // list, so the counts agree.
        cameraNode->getComponent<Starting_Effect>()->allPoints.resize(data.settings.camPoints.size());

        // Configured before it wakes: creation reads the settings and the widgets.
        engine::Node* manager = world.createNode("GameManager");
        manager->setActive(false);
        auto* menu = manager->addComponent<Menu_Manager>();
        auto* rank = manager->addComponent<Rank_Manager>();
        wireMenuManager(*menu, screen, data);
        wireRankManager(*rank, screen, data.settings);
        // The clock's caption shows only in checkpoint levels, and a layout without one is
        // accepted.
        if (screen.clockCaption) screen.clockCaption->setActive(LevelTable::isCheckpointLevel(level));
        // The table is moved out and is empty in Parts from here on; anything that needs it has to
        // come earlier.
        menu->allLevels = std::move(parts->table);
        menu->theBikeCam = camera;
        // The same materials in the same order as the jackets were made from, so a skin number
        // means the same in both.
        menu->playerSkins = riderSkinMaterials();
        engine::Node* chime = world.createNode("CheckpointChime", manager);
        auto* chimeSound = chime->addComponent<engine::AudioSource>();
        chimeSound->clip = engine::sounds::kCheckpoint;
        // The chime hangs under the controller's node, which is switched on below; without this it
        // would sound at that moment instead of at a checkpoint.
        chimeSound->playOnAwake = false;
        // Keeps the garage order, so an index into playerBikes is the same as one into the
        // catalogue.
        for (const RaceBike& b : parts->bikes) {
            menu->playerBikes.emplace_back(b.control);
            b.position->mm = menu;
            b.position->cpAS = chimeSound;
        }
        // Every race is recorded when the runner asks for it (docs/replays.md).
        if (world.services().get<replay::RecordingContext>()) {
            auto* recorder = manager->addComponent<replay::RaceRecorder>();
            // The ghost needs the recorder for its splits, so without a recording context the race
            // has neither.
            addGhost(world, data, *manager, *recorder, screen, level);
        }
        bindButtons(screen, menu);
        bindLevelChooser(screen, menu, level);
        // Has to follow the loop that fills playerBikes, because the manual gearbox setting is
        // applied to the bikes in that list.
        wireRaceInput(*manager->addComponent<Race_Input>(), *menu, screen, *camera, world);
        // The last act: only now are the widgets, bikes, camera and input in place for the
        // components to find when they wake.
        manager->setActive(true);
    });
}

}  // namespace content
