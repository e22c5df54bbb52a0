#include "race/player_position.h"

#include <algorithm>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "ai/ai_movement.h"
#include "ai/ai_path.h"
#include "bike/bike_control.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/rotation.h"
#include "engine/world.h"
#include "race/menu_manager.h"
#include "race/player_bonuses.h"
#include "race/race_time_text.h"
#include "race/rank_manager.h"

namespace {

const glm::vec3 kDropHeight{0.0f, 1.0f, 0.0f};  // metres above the node a reset puts the bike
constexpr float kRescueTimeScale = 0.02f;       // slow motion under the rescue screen

// Turns the node about the vertical only, towards `target`: a bike pitched towards a node
// below it would land on its front wheel.
void faceLevel(engine::Node& self, const glm::vec3& target) {
    glm::vec3 flat = target - self.position();
    flat.y = 0.0f;
    if (glm::dot(flat, flat) > 1e-12f) self.setRotation(engine::rotation::lookRotation(glm::normalize(flat)));
}

const Menu_Manager::levels* currentLevel(const Menu_Manager& mm) {
    if (mm.currentLevelIndex < 0 || static_cast<std::size_t>(mm.currentLevelIndex) >= mm.allLevels.size())
        return nullptr;
    return &mm.allLevels[static_cast<std::size_t>(mm.currentLevelIndex)];
}

}  // namespace

engine::Node* playerPosition::pathNode(int64_t i) {
    const AI_Path* path = referencePath.get();
    engine::Node* n = path && i >= 0 && i < path->nodeCount() ? path->nodeAt(static_cast<int>(i)) : nullptr;
    if (!n && lastMissingNode_ != i) {
        lastMissingNode_ = i;
        if (!path)
            engine::log::error("playerPosition on '", node().name(), "': no reference path");
        else
            engine::log::error("playerPosition on '", node().name(), "': the reference path has no node ", i,
                               " (it holds ", path->nodeCount(), ")");
    }
    return n;
}

void playerPosition::InitializeValues() {
    rm = mm ? mm->getComponent<Rank_Manager>() : nullptr;
    currentIndex = startIndex;
    reverseRace = endIndex < startIndex;
    finishReached = false;

    engine::Node& self = node();
    if (engine::Node* start = pathNode(startIndex)) {
        self.setPosition(start->position());
        // Face two nodes on; near the end of a path, whatever lies on in the race direction.
        const int64_t step = reverseRace ? -1 : 1;
        const AI_Path* path = referencePath.get();
        for (int64_t ahead = 2; ahead >= 1; --ahead) {
            const int64_t i = int64_t{startIndex} + step * ahead;
            engine::Node* facing = i >= 0 && i < path->nodeCount() ? path->nodeAt(static_cast<int>(i)) : nullptr;
            if (facing) {
                faceLevel(self, facing->position());
                break;
            }
        }
    }
    lastTop = self.position().y;
}

void playerPosition::start() {
    InitializeValues();
    playerBC = getComponent<BikeControl>();
    myPB = getComponent<Player_Bonuses>();
    if (BikeControl* bike = playerBC.get()) bike->roadReturn = this;
}

bool playerPosition::endReached() const { return reverseRace ? currentIndex < endIndex : currentIndex >= endIndex; }

void playerPosition::update() {
    const bool finished = endReached();
    if (finished && !outcomeDecided()) finishReached = true;
    if (finished)
        CompleteRace();
    else
        completedRace = false;
    ResetOnFalling();
}

void playerPosition::ResetOnFalling() {
    const float y = node().position().y;
    if (y - lastTop >= -fallHieght) return;
    // A long jump flies over the triggers and may land on the road well below the last node
    // passed (a downhill stretch); only a bike below the road ahead as well has fallen off it.
    if (y - lowestRoadAhead() >= -fallHieght) return;
    if (resetToLastNode(true)) ++fallResets;
}

float playerPosition::lowestRoadAhead() const {
    const AI_Path* path = referencePath.get();
    float lowest = lastTop;
    if (!path) return lowest;
    // About 240 m of road at the tracks' node spacing: more than any jump flies.
    constexpr int64_t kAhead = 40;
    const int64_t step = reverseRace ? -1 : 1;
    for (int64_t k = 0; k < kAhead; ++k) {
        const int64_t i = int64_t{currentIndex} + step * k;
        if (i < 0 || i >= path->nodeCount()) break;
        if (const engine::Node* n = path->nodeAt(static_cast<int>(i))) lowest = std::min(lowest, n->position().y);
    }
    return lowest;
}

void playerPosition::ForcedResetPosition() { resetToLastNode(false); }

bool playerPosition::putBackOnRoad(BikeControl&) { return resetToLastNode(false); }

bool playerPosition::resetToLastNode(bool logFall) {
    // The last node passed and the one after the next, kept inside the path: before the first
    // node or past a path's end the bike goes to the nearest node there is.
    const AI_Path* path = referencePath.get();
    const int64_t last = path ? int64_t{path->nodeCount()} - 1 : -1;
    if (last < 0) {
        pathNode(0);  // logs the missing path
        return false;
    }
    const int64_t step = reverseRace ? -1 : 1;
    const int64_t dropIndex = std::clamp(int64_t{currentIndex} - step, int64_t{0}, last);
    const int64_t faceIndex = std::clamp(int64_t{currentIndex} + step, int64_t{0}, last);
    engine::Node* dropAt = pathNode(dropIndex);
    engine::Node* facing = pathNode(faceIndex);
    if (!dropAt) return false;

    engine::Node& self = node();
    self.setActive(false);
    if (logFall)
        engine::log::info("Resetted the player due to hieght falling, lastY = ", floatText(lastTop),
                          " currentY = ", floatText(self.position().y));
    self.setPosition(dropAt->position() + kDropHeight);
    if (facing && facing != dropAt) faceLevel(self, facing->position());
    lastTop = self.position().y;
    self.setActive(true);
    // A body switched off and on would keep the speed of its fall and leave the road again.
    if (engine::RigidBody* body = getComponent<engine::RigidBody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    reaimAutopilot();
    return true;
}

void playerPosition::reaimAutopilot() {
    AI_Movement* autopilot = getComponent<AI_Movement>();
    if (!autopilot) return;
    // The driver aims at its currentIndex (forward) or currentIndex - 1 (reverse): point it at
    // the next node this bike has to reach, and give it a fresh crawl countdown, as the bike
    // now stands still.
    autopilot->currentIndex = reverseRace ? currentIndex + 1 : currentIndex;
    autopilot->curTarget.reset();
    autopilot->timer = autopilot->waitTime;
}

void playerPosition::CompleteRace() {
    Menu_Manager* menu = mm.get();
    if (timedOut) {
        if (completedRace) return;
        if (BikeControl* bike = playerBC.get()) bike->activeControl = false;
        time().timeScale = kRescueTimeScale;
        if (menu)
            menu->EnableRewardedScreen(true);
        else
            engine::log::error("playerPosition: no Menu_Manager to show the rescue");
        completedRace = true;
        rescueShown_ = true;
        return;
    }
    // A finish reached while the rescue screen was up was taken by the rescue branch; the
    // results must still come, or the race would never end.
    if (completedRace && !rescueShown_) return;
    if (BikeControl* bike = playerBC.get()) bike->activeControl = false;
    resultsAsked_ = true;
    if (menu)
        menu->ShowGameOverScreen();
    else
        engine::log::error("playerPosition: no Menu_Manager to show the results");
    completedRace = true;
    rescueShown_ = false;
}

void playerPosition::RewardedEndRace() {
    completedRace = false;
    timedOut = false;
    CompleteRace();
}

void playerPosition::onTriggerEnter(engine::Collider& other) {
    // Once the outcome is decided the bike rolls on without control; what it rides through
    // then must not turn a lost race into a won one.
    if (outcomeDecided()) return;
    const engine::Node& trigger = other.node();
    if (trigger.compareTag("Player_Path") && !completedRace) passPathNode(trigger);
    if (trigger.compareTag("Player_CP") && !completedRace) collectCheckpoint(other);
}

void playerPosition::passPathNode(const engine::Node& trigger) {
    int32_t n = 0;
    // The top index has no successor; no track is that long.
    if (!AI_Movement::parseNodeIndex(trigger.name(), n) || n == std::numeric_limits<int32_t>::max()) {
        engine::log::error("playerPosition: path trigger '", trigger.name(), "' is not named Node_ + index");
        return;
    }
    // Mirror images: the next node to reach counts in both directions, and so does a node up
    // to kMaxSkippedNodes further on (triggers flown over or cut past). A node further on by
    // index than that lies behind the bike: on a closed track the highest nodes join the
    // lowest at the seam, and a bike riding back over the start line from node 4 met node 700
    // there, which finished the race in four seconds.
    if (reverseRace) {
        if (n <= currentIndex && currentIndex - n <= kMaxSkippedNodes) currentIndex = n - 1;
    } else if (n >= currentIndex && n - currentIndex <= kMaxSkippedNodes) {
        currentIndex = n + 1;
    }
    // Latched here, in the physics step, so the clock of the same frame already knows.
    if (endReached()) finishReached = true;
    // The road's height at the node: the bike may pass its trigger in the air, up to 5.5 m
    // over the road, and a fall is measured from the road.
    lastTop = trigger.position().y;
}

void playerPosition::collectCheckpoint(engine::Collider& checkpoint) {
    if (engine::AudioSource* chime = cpAS.get()) chime->play();
    Menu_Manager* menu = mm.get();
    const Menu_Manager::levels* level = menu ? currentLevel(*menu) : nullptr;
    if (!level) {
        engine::log::error("playerPosition: checkpoint '", checkpoint.node().name(),
                           "' passed without a level to read its time from");
    } else {
        if (Rank_Manager* rank = rm.get()) rank->passedTime += level->timePerCP;
        if (Player_Bonuses* bonuses = myPB.get()) bonuses->ShowCPText("+" + floatText(level->timePerCP) + "s");
        menu->checkPointsPassed += 1;
    }
    // Each checkpoint counts once.
    checkpoint.setEnabled(false);
}
