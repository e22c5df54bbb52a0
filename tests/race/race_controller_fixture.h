/*
 * Builds a complete race scene in memory and wires its bikes, path, levels and widgets into one
 * Menu_Manager. The constructor does all the building, begin() activates the controller and runs
 * one tick, and frame(), runScaled() and until() then move the world on in fixed steps. Tests look
 * at the outcome through the public pointers, the captured log lines and the scene-load counters.
 * The building order matters: the path comes before the bikes that refer to it, and the controller
 * before the levels and widgets stored in its fields.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "shipped_texts.h"
#include "ai/ai_movement.h"
#include "ai/ai_path.h"
#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "bike/player_bike_input.h"
#include "career/info_prompter.h"
#include "career/player_db.h"
#include "engine/bitmap.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "race/menu_manager.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"
#include "race/rank_manager.h"
#include "race/starting_effect.h"

// Kept outside RaceScene because its default member initializers are needed for the constructor's
// `= {}` default argument, and those of a nested struct are not usable until the enclosing class
// is complete.
struct RaceSceneOptions {
    bool withPlayerDB = true;
    // The three choices are copied into Player_DB, so they have no effect when withPlayerDB is
    // false.
    int levelChoice = 0;
    int bikeChoice = 1;
    int skinChoice = 1;
    int riders = 3;  // computer riders of each level
};

// A race scene as small as the controller allows: the widgets it drives as bare nodes, the
// race camera, two player bikes without bodies (they stay idle, so a test sets speeds and
// crashes by hand), a straight reference path, and three levels with three opponents each
// (Options::riders).
// Level 0 and 2 are sprints, level 1 a checkpoint race. The controller's node starts inactive;
// begin() wakes it, as the scene builder does once every field is set. One RaceScene at a
// time: the cross-scene singletons are static.
struct RaceScene {
    static constexpr float kFrame = 1.0f / 60.0f;

    using Options = RaceSceneOptions;

    engine::TextCatalog texts = shippedTexts();  // outlives the world that lists it
    engine::World world;
    platform::MemoryStore store;
    std::vector<std::string> lines;    // every debug log line
    int gameLoads = 0, menuLoads = 0;  // scene loads requested through the scene manager

    // Both stay null when the scene is built without a Player_DB.
    Player_DB* db = nullptr;
    Info_Prompter* prompter = nullptr;

    engine::Node* cameraNode = nullptr;
    engine::Camera* camera = nullptr;
    BikeCamera* bikeCam = nullptr;
    Starting_Effect* sweep = nullptr;

    AI_Path* path = nullptr;
    // bikes, riderBodies and mm->playerBikes share one order, so index 1 is Player_Bike_1 in each.
    std::vector<BikeControl*> bikes;
    std::vector<engine::MeshRenderer*> riderBodies;
    std::vector<std::vector<AI_Movement*>> opponents;  // per level

    engine::Node* controller = nullptr;
    Menu_Manager* mm = nullptr;
    Rank_Manager* rank = nullptr;

    engine::Node* canvas = nullptr;
    engine::Text* countdown = nullptr;
    engine::Node* countdownPanel = nullptr;

    explicit RaceScene(Options options = {}) {
        // A second scene's singletons would destroy themselves, leaving it without Player_DB.
        if (alive()++ != 0) ADD_FAILURE() << "two RaceScenes at once";
        engine::log::setForcedOn(true);
        // The callback captures this scene, so the destructor has to remove it. Each view is
        // copied into a string because the text it refers to may not outlive the call.
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        // Only a pointer is registered. A test can put another store in its place before begin(),
        // as the results saving test does with SQLite.
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<engine::TextCatalog>(&texts);
        // The builders only count, so a requested scene load leaves a number to check and builds
        // nothing.
        world.scenes().registerScene("Main_Menu", [this](engine::SceneBuild&) { ++menuLoads; });
        world.scenes().registerScene("Main_Game", [this](engine::SceneBuild&) { ++gameLoads; });

        if (options.withPlayerDB) {
            db = world.createNode("Player_DB")->addComponent<Player_DB>();
            db->levelChoice = options.levelChoice;
            db->bikeChoice = options.bikeChoice;
            db->skinChoice = options.skinChoice;
            prompter = world.createNode("Info_Prompter")->addComponent<Info_Prompter>();
        }

        cameraNode = world.createNode("Race_Camera");
        camera = cameraNode->addComponent<engine::Camera>();
        bikeCam = cameraNode->addComponent<BikeCamera>();
        sweep = cameraNode->addComponent<Starting_Effect>();
        sweep->allPoints.resize(3);

        // Must precede buildBike, which hands the path to each bike's playerPosition.
        buildPath(40);
        for (int b = 0; b < 2; ++b) buildBike(b);

        controller = world.createNode("Race_Manager");
        // Switched off before the components are added, so that neither starts while its fields
        // are still empty.
        controller->setActive(false);
        mm = controller->addComponent<Menu_Manager>();
        rank = controller->addComponent<Rank_Manager>();
        // The bikes were built before the controller existed, so their link to the Menu_Manager is
        // filled in here.
        for (playerPosition* p : progress()) p->mm = mm;
        buildLevels(options.riders);
        buildWidgets();
        mm->theBikeCam = bikeCam;
        mm->customBikeChoice = 0;
        mm->botNames = {"Alpha", "Bravo", "Charlie", "Delta"};
        mm->countDownIncSpeed = 0.02f;
        mm->colorFadeSpeed = 0.02f;
        for (BikeControl* b : bikes) mm->playerBikes.emplace_back(b);
        // Plain red and plain blue, so a test can tell from a base colour which skin was applied.
        engine::Material skin0, skin1;
        skin0.baseColor = {1, 0, 0, 1};
        skin1.baseColor = {0, 0, 1, 1};
        mm->playerSkins = {skin0, skin1};
    }
    // This body runs before any member is destroyed, so the sink is gone before `lines` is, and a
    // message logged during the world's teardown cannot reach a dead vector. Lowering the count
    // lets the next test build its own scene.
    ~RaceScene() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
        --alive();
    }

    // Wakes the controller and runs the first frame (its start: the set-up and, with a
    // Player_DB, the chosen level and the first second of the countdown).
    void begin() {
        // Whatever the controller's start should see, such as fields, services or stored values,
        // has to be in place before this call.
        controller->setActive(true);
        frame();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    // Frames of fixed length until `seconds` of scaled time have passed.
    void runScaled(double seconds) {
        // The small tolerance keeps a rounding error in the summed time from costing an extra
        // frame. At normal speed 3.1 s takes 186 frames; slow motion takes proportionally more.
        // The time scale must be above zero, or the loop never ends.
        const double until = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < until) frame();
    }
    // Ticks until the condition holds and returns whether it did. The condition is tested before
    // each frame, so one that already holds costs no frame at all.
    template <class Done>
    bool until(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame();
        }
        // The loop has not yet looked at the effect of its last frame, so the condition is tested
        // once more.
        return done();
    }

    // Looks the components up through the bikes on each call, in bike order; buildBike gives every
    // bike one.
    std::vector<playerPosition*> progress() const {
        std::vector<playerPosition*> out;
        for (BikeControl* b : bikes) out.push_back(b->node().getComponent<playerPosition>());
        return out;
    }
    // The fixture never sets thePlayerBike itself, so this is valid only once the controller has
    // picked a bike, after begin().
    BikeControl& chosenBike() const { return *mm->thePlayerBike; }
    Player_Bonuses& chosenBonuses() const { return *chosenBike().node().getComponent<Player_Bonuses>(); }

    // Counts lines equal to the whole text, whereas logged() accepts a match anywhere within a
    // line.
    int count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    bool logged(std::string_view part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    // One counter for the whole test program. The constructor reads it before raising it: the
    // first scene sees 0, and a second one alive at the same time sees 1 and fails the test.
    static int& alive() {
        static int count = 0;
        return count;
    }
    // A null parent means the canvas, so buildWidgets must create the canvas before its first
    // widget.
    engine::Node* widgetNode(const std::string& name, engine::Node* parent) {
        engine::Node* n = world.createNode(name, parent ? parent : canvas);
        n->addComponent<engine::RectTransform>();
        return n;
    }
    engine::Weak<engine::Node> panel(const std::string& name, engine::Node* parent = nullptr) {
        return widgetNode(name, parent);
    }
    engine::Weak<engine::Text> text(const std::string& name, engine::Node* parent = nullptr) {
        return widgetNode(name, parent)->addComponent<engine::Text>();
    }
    engine::Weak<engine::Image> image(const std::string& name, engine::Node* parent = nullptr) {
        return widgetNode(name, parent)->addComponent<engine::Image>();
    }
    // The node carries an Image beside the Button, so a lookup of either component succeeds.
    engine::Weak<engine::Button> button(const std::string& name, engine::Node* parent = nullptr) {
        engine::Node* n = widgetNode(name, parent);
        n->addComponent<engine::Image>();
        return n->addComponent<engine::Button>();
    }

    void buildPath(int count) {
        engine::Node* root = world.createNode("Player_Path");
        path = root->addComponent<AI_Path>();
        for (int i = 0; i < count; ++i) {
            engine::Node* n = world.createNode("Node_" + std::to_string(i), root);
            // Node i lies at z = 10 * i, so 40 nodes run from 0 to 390. Taken as indices into this
            // path, the levels' start 2 and end 30 fall at z 20 and 300, with nine nodes left
            // beyond the end.
            n->setPosition({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
            path->nodes.emplace_back(n);
        }
    }

    void buildBike(int index) {
        engine::Node* bikeNode = world.createNode("Player_Bike_" + std::to_string(index));
        BikeControl* bike = bikeNode->addComponent<BikeControl>();
        attachPlayerInput(*bike);
        engine::Node* body = world.createNode("Body", bikeNode);
        engine::Node* rider = world.createNode("Rider", body);
        engine::Node* mesh = world.createNode("polySurface14", body);
        riderBodies.push_back(mesh->addComponent<engine::MeshRenderer>());
        bike->bikeSetting.bikerMan = rider;
        bike->bikeSetting.cameraSwitchView = {world.createNode("View_1", bikeNode)};
        engine::Node* points = world.createNode("Cam_Points", bikeNode);
        for (int p = 0; p < 3; ++p) {
            engine::Node* point = world.createNode("Point_" + std::to_string(p), points);
            // The x value encodes bike and point: point 2 of bike 1 sits at 102, so a test can
            // tell whose camera point it is looking at.
            point->setLocalPosition({static_cast<float>(index * 100 + p), 2.0f, -5.0f});
        }
        auto* position = bikeNode->addComponent<playerPosition>();
        position->referencePath = path;
        bikeNode->addComponent<Player_Bonuses>();
        bikes.push_back(bike);
    }

    // Levels differ in name, obstacles, rewards and riders but share their times and path stretch.
    // No field set here tells a sprint from a checkpoint race.
    void buildLevels(int riders) {
        for (int l = 0; l < 3; ++l) {
            Menu_Manager::levels level;
            level.name = "Level " + std::to_string(l);
            level.startPoint = 2;
            level.endPoint = 30;
            level.obstacles = world.createNode("Obstacles_" + std::to_string(l));
            // Rewards grow with the level and reward1 is the largest: level 0 has 100, 200 and
            // 300, level 2 has 300, 600 and 900.
            level.reward3 = 100 * (l + 1);
            level.reward2 = 200 * (l + 1);
            level.reward1 = 300 * (l + 1);
            level.startTime = 40.0f;
            level.timePerCP = 10.0f;
            level.stars3Time = 30.0f;
            level.stars2Time = 20.0f;
            // Added even when there are no riders, so opponents[l] exists for every level.
            opponents.emplace_back();
            for (int o = 0; o < riders; ++o) {
                engine::Node* rider = world.createNode("AI_" + std::to_string(l) + "_" + std::to_string(o));
                rider->addComponent<BikeControl>();
                // The fixture keeps the AI_Movement components and the level keeps the rider
                // nodes, both in the same order.
                opponents.back().push_back(rider->addComponent<AI_Movement>());
                level.opponents.emplace_back(rider);
            }
            // The list takes a copy, so the level has to be filled in completely first.
            mm->allLevels.push_back(level);
        }
    }

    void buildWidgets() {
        canvas = world.createNode("Canvas");
        mm->levelSelectionScreen = panel("LevelSelection");
        // Parent of the result widgets below, which therefore share its place in the hierarchy.
        engine::Node* results = widgetNode("GameOver", nullptr);
        mm->gameOverScreen = results;
        mm->cpScreen1 = panel("CP_Screen", results);
        mm->raceScreen1 = panel("Race_Screen", results);
        mm->screen1LostHeading = panel("Screen1Lost", results);
        mm->screen1WonHeading = panel("Screen1Won", results);
        mm->lostHeading = panel("Lost", results);
        mm->wonHeading = panel("Won", results);
        mm->positionText = text("Position", results);
        mm->positionExtensionText = text("PositionExt", results);
        mm->levelRewardText = text("LevelReward", results);
        mm->bonusRewardText = text("BonusReward", results);
        mm->totalText = text("Total", results);
        mm->victoryText = text("Victory", results);
        mm->cpExtraTimeText = text("CP_Extra", results);
        mm->cpRemarkText = text("CP_Remark", results);
        mm->racePositionScr1Text = text("RacePosition", results);
        mm->star1 = image("Star1", results);
        mm->star2 = image("Star2", results);
        mm->star3 = image("Star3", results);
        // A blank bitmap, but not a null one.
        mm->starComplete = std::make_shared<engine::Bitmap>();
        mm->rank1Txt = text("Rank1", results);
        mm->rank2Txt = text("Rank2", results);
        mm->rank3Txt = text("Rank3", results);
        mm->rank4Txt = text("Rank4", results);
        mm->timing1Txt = text("Timing1", results);
        mm->timing2Txt = text("Timing2", results);
        mm->timing3Txt = text("Timing3", results);
        mm->timing4Txt = text("Timing4", results);
        mm->screen2Circle = image("Circle", results);
        mm->nextButtonFirst = button("NextFirst", results);
        mm->nextButtonSecond = button("NextSecond", results);
        mm->RetryBTN = button("Retry", results);
        mm->rewardAdsDoubleBTN = button("Double", results);
        mm->next2BTN = button("Next2", results);

        countdownPanel = widgetNode("CountdownPanel", nullptr);
        mm->countDownText = text("CountDown", countdownPanel);
        // The same widget as mm->countDownText, kept as a plain pointer for tests to read.
        countdown = mm->countDownText.get();
        mm->typeOfRaceText = text("RaceKind", countdownPanel);

        // Authored hidden: nothing in the set-up hides the pause menu.
        engine::Node* pause = widgetNode("Pause", nullptr);
        pause->setActive(false);
        mm->pauseUI = pause;
        engine::Node* bikeUI = widgetNode("BikeUI", nullptr);
        mm->bikeUI = bikeUI;
        mm->noTiltControls = panel("NoTilt", bikeUI);
        // The race and brake controls are held by their RectTransform, which widgetNode has
        // already added, so no Button is made for them.
        mm->raceBTN = widgetNode("RaceBTN", bikeUI)->getComponent<engine::RectTransform>();
        mm->brakeBTN = widgetNode("BrakeBTN", bikeUI)->getComponent<engine::RectTransform>();
        // From here on the widgets hang directly on the canvas, so switching bikeUI off does not
        // reach them.
        mm->tchImage = image("Touch");
        mm->tiltImage = image("Tilt");
        mm->RewardedSaveScreen = panel("Rescue");
        mm->soundStatusText = text("SoundStatus");
        mm->trialBikePurchasePrompt = panel("TrialPrompt");
    }
};
