#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "shipped_texts.h"
#include "ai/ai_movement.h"
#include "ai/ai_path.h"
#include "bike/bike_control.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "race/menu_manager.h"
#include "race/player_bonuses.h"
#include "race/player_position.h"
#include "race/rank_manager.h"

// The store the game sees, counting writes per key: the riding totals must reach the disk
// only at landings and spell ends.
class CountingStore final : public platform::KeyValueStore {
public:
    std::int32_t getInt(std::string_view key) const override { return inner.getInt(key); }
    float getFloat(std::string_view key) const override { return inner.getFloat(key); }
    std::string getString(std::string_view key) const override { return inner.getString(key); }
    void setInt(std::string_view key, std::int32_t value) override {
        ++writes[std::string(key)];
        inner.setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        ++writes[std::string(key)];
        inner.setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        ++writes[std::string(key)];
        inner.setString(key, value);
    }
    void clearAll() override { inner.clearAll(); }
    std::vector<platform::StoreEntry> entries() const override { return inner.entries(); }

    platform::MemoryStore inner;
    std::map<std::string, int> writes;
};

// A race scene reduced to what the progress, clock and bonus components touch: the race
// controller with a sprint level (index 0) and a checkpoint level (index 1), both from path
// index 10 to 50, a straight flat reference path Node_0 .. Node_59 along +z, 10 m apart, whose
// nodes carry trigger boxes tagged "Player_Path", and a player bike without a body (its step
// stays idle, so tests set grounded, crash and speed by hand and move the bike by teleporting
// it). Without a physics world the triggers never fire by themselves: pass() hands one to the
// progress component as the engine would.
struct ProgressScene {
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::TextCatalog texts = shippedTexts();  // outlives the world that lists it
    engine::World world;
    CountingStore store;
    std::vector<std::string> lines;  // every debug log line

    AI_Path* path = nullptr;
    std::vector<engine::Node*> nodes;

    engine::Node* controller = nullptr;
    Menu_Manager* mm = nullptr;
    Rank_Manager* rank = nullptr;
    engine::Node* rescueScreen = nullptr;
    engine::Node* resultsScreen = nullptr;
    engine::Text* clock = nullptr;
    engine::Text* positionText = nullptr;

    engine::Node* bikeNode = nullptr;
    BikeControl* bike = nullptr;
    playerPosition* pp = nullptr;
    Player_Bonuses* bonuses = nullptr;
    engine::Node* airShown = nullptr;
    engine::Node* speedShown = nullptr;
    engine::Node* cpShown = nullptr;
    engine::Text* airText = nullptr;
    engine::Text* speedText = nullptr;
    engine::Text* cpText = nullptr;

    ProgressScene() {
        engine::log::setForcedOn(true);
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<engine::TextCatalog>(&texts);

        engine::Node* pathRoot = world.createNode("Player_Path");
        path = pathRoot->addComponent<AI_Path>();
        for (int i = 0; i < 60; ++i) {
            engine::Node* n = world.createNode("Node_" + std::to_string(i), pathRoot);
            n->setTag("Player_Path");
            n->setPosition({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
            n->addComponent<engine::BoxCollider>()->isTrigger = true;
            nodes.push_back(n);
            path->nodes.emplace_back(n);
        }

        controller = world.createNode("Race_Manager");
        mm = controller->addComponent<Menu_Manager>();
        rank = controller->addComponent<Rank_Manager>();
        rescueScreen = world.createNode("RewardedSaveScreen");
        resultsScreen = world.createNode("GameOver");
        mm->RewardedSaveScreen = rescueScreen;
        mm->gameOverScreen = resultsScreen;
        Menu_Manager::levels sprint;
        sprint.startPoint = 10;
        sprint.endPoint = 50;
        Menu_Manager::levels timed = sprint;
        timed.startTime = 60.0f;
        timed.timePerCP = 15.0f;
        mm->allLevels = {sprint, timed};
        clock = world.createNode("Clock")->addComponent<engine::Text>();
        clock->setText("scene text");
        positionText = world.createNode("Position")->addComponent<engine::Text>();
        rank->playTimeText = clock;
        rank->playerPositionText = positionText;

        bikeNode = world.createNode("Player_Bike");
        bike = bikeNode->addComponent<BikeControl>();
        pp = bikeNode->addComponent<playerPosition>();
        bonuses = bikeNode->addComponent<Player_Bonuses>();
        pp->referencePath = path;
        pp->mm = mm;
        pp->fallHieght = 5.0f;
        mm->thePlayerBike = bike;
        auto display = [this](const char* name, engine::Node*& shown, engine::Text*& text) {
            shown = world.createNode(name);
            text = shown->addComponent<engine::Text>();
        };
        display("AirTime", airShown, airText);
        display("MaxSpeed", speedShown, speedText);
        display("CPText", cpShown, cpText);
        bonuses->airTimeObjs = airShown;
        bonuses->airTimeText = airText;
        bonuses->maxSpeedObj = speedShown;
        bonuses->maxSpeedText = speedText;
        bonuses->cpTextObj = cpShown;
        bonuses->cpTimeText = cpText;
    }
    ~ProgressScene() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }

    // The level chosen: the controller's set-up of the player's bike, then its first frame.
    void choose(int level, int start = 10, int end = 50) {
        mm->allLevels[static_cast<std::size_t>(level)].startPoint = start;
        mm->allLevels[static_cast<std::size_t>(level)].endPoint = end;
        mm->currentLevelIndex = level;
        mm->checkPointRace = level % 2 == 1;
        pp->startIndex = start;
        pp->endIndex = end;
        pp->InitializeValues();
        frame();
    }
    // "GO!": the scoreboard starts and the bike gets control.
    void go() {
        rank->InitializeScoreboard();
        bike->activeControl = true;
    }
    void go(int level, int start = 10, int end = 50) {
        choose(level, start, end);
        go();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    // Whole frames of scaled time.
    void run(float seconds) { frame(static_cast<int>(seconds / kFrame + 0.5f)); }

    // The bike rides through path node i's trigger.
    void pass(int i) { pp->onTriggerEnter(*nodes[static_cast<std::size_t>(i)]->getComponent<engine::Collider>()); }

    // A checkpoint trigger volume, as the track builder makes them.
    engine::Collider* checkpoint(const std::string& name) {
        engine::Node* cp = world.createNode(name);
        cp->setTag("Player_CP");
        auto* box = cp->addComponent<engine::BoxCollider>();
        box->isTrigger = true;
        return box;
    }

    // An opponent whose driver sits at path index `index` (it has no path, so it stays idle).
    AI_Movement* opponent(int index, engine::Node* on = nullptr) {
        engine::Node* n = on ? on : world.createNode("Opponent");
        auto* ai = n->addComponent<AI_Movement>();
        ai->startIndex = index;
        ai->currentIndex = index;
        return ai;
    }

    int count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }
};
