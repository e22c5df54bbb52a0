#include "race/rank_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "ai/ai_movement.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/host_bridge.h"
#include "race/menu_manager.h"
#include "race/player_position.h"
#include "race/race_time_text.h"

namespace {
constexpr float kRescueSeconds = 15.0f;  // on the clock after the rescue
}

void Rank_Manager::start() {
    for (const NodeRef& knob : enemyKnobs)
        if (engine::Node* n = knob.get()) n->setActive(false);
}

void Rank_Manager::InitializeScoreboard() {
    // The player first: an autopilot driver on the player's own bike is not an opponent.
    playerPosition* player = world().findObjectOfType<playerPosition>();
    ourPlayer = player;
    if (!player) engine::log::error("Rank_Manager: no active playerPosition in the scene; no rank is kept");

    allAI.clear();
    for (AI_Movement* ai : world().findObjectsOfType<AI_Movement>())
        if (!player || &ai->node() != &player->node()) allAI.emplace_back(ai);
    noOfOpp = static_cast<int32_t>(allAI.size()) + 1;
    finishTimes.assign(allAI.size(), -1.0f);

    if (enemyKnobs.size() < allAI.size()) logMissingKnobsOnce(allAI.size());
    for (std::size_t i = 0; i < allAI.size() && i < enemyKnobs.size(); ++i)
        if (engine::Node* n = enemyKnobs[i].get()) n->setActive(true);
    lastPlayerRank = noOfOpp;

    const Menu_Manager* mm = getComponent<Menu_Manager>();
    const Menu_Manager::levels* level = nullptr;
    if (!mm) {
        engine::log::error("Rank_Manager: no Menu_Manager on '", node().name(), "'; the level's stretch is unknown");
    } else if (mm->currentLevelIndex < 0 || static_cast<std::size_t>(mm->currentLevelIndex) >= mm->allLevels.size()) {
        engine::log::error("Rank_Manager: level ", mm->currentLevelIndex, " is not in the level table (",
                           mm->allLevels.size(), " levels)");
    } else {
        level = &mm->allLevels[static_cast<std::size_t>(mm->currentLevelIndex)];
    }
    if (mm) checkPointRace = mm->checkPointRace;
    if (level) {
        if (checkPointRace) passedTime = level->startTime;
        startPos = level->startPoint;
        endPos = level->endPoint;
    }
    startCountingTime = true;
    isRaceReversed = endPos <= startPos;
}

void Rank_Manager::StartTimer(bool flag) { startCountingTime = flag; }

void Rank_Manager::RewardedRescue() {
    // Replaces the run-out value instead of adding to it. timedDoneOnce stays true, so the next
    // run-out does not set timedOut again and CompleteRace goes on to the results.
    passedTime = kRescueSeconds;
    if (playerPosition* player = ourPlayer.get()) player->timedOut = false;
}

void Rank_Manager::IncreaseCPTime(float time) { passedTime += time; }

void Rank_Manager::update() {
    if (!startCountingTime) return;
    playerPosition* player = ourPlayer.get();

    // The finish stops the clock at once, even when this step runs before the results do; an
    // advert over the screen holds it from the frame it appears (the race controller then
    // holds the whole race).
    const bool held = (player && player->finishReached) || platform::hostAdvertCoversGame();
    const float dt = held ? 0.0f : time().deltaTime();
    raceSeconds += dt;
    if (checkPointRace) {
        passedTime -= dt;
        // A player who has reached the end has beaten the clock, whichever runs first.
        if (passedTime <= 0.0f && !(player && player->finishReached)) {
            // The first run-out offers the rescue; every later frame at zero ends the race,
            // which after a rescue means the results.
            if (!timedDoneOnce && player) player->timedOut = true;
            timedDoneOnce = true;
            if (player) player->CompleteRace();
        }
    } else {
        passedTime += dt;
    }
    if (engine::Text* clock = playTimeText.get()) clock->setText(raceTimeText(passedTime));
    if (!checkPointRace) recordFinishes();

    // The results may have stopped the clock just now.
    if (!startCountingTime || !player) return;
    const int32_t mine = player->currentIndex;
    int32_t rank = noOfOpp;
    for (const engine::Weak<AI_Movement>& rider : allAI) {
        const AI_Movement* ai = rider.get();
        if (!ai) continue;
        // Only strictly further along counts: at equal indices the rider is ahead.
        if (isRaceReversed ? mine < ai->currentIndex : ai->currentIndex < mine) --rank;
    }
    lastPlayerRank = rank;
    if (engine::Text* text = playerPositionText.get()) text->setTextId("race.rank", {{"rank", std::to_string(rank)}});

    for (std::size_t i = 0; i < allAI.size() && i < enemyKnobs.size(); ++i) {
        engine::Node* knob = enemyKnobs[i].get();
        const AI_Movement* ai = allAI[i].get();
        if (knob && ai) moveKnob(*knob, ai->currentIndex);
    }
    if (engine::Node* knob = playerPosKnob.get()) moveKnob(*knob, mine);
}

void Rank_Manager::recordFinishes() {
    if (finishTimes.size() != allAI.size()) finishTimes.resize(allAI.size(), -1.0f);
    for (std::size_t i = 0; i < allAI.size(); ++i) {
        const AI_Movement* ai = allAI[i].get();
        if (ai && ai->completedRace && finishTimes[i] < 0.0f) finishTimes[i] = passedTime;
    }
}

Rank_Manager::RiderTime Rank_Manager::riderTime(std::size_t rider) const {
    RiderTime out;
    if (rider < finishTimes.size() && finishTimes[rider] >= 0.0f) {
        out.seconds = finishTimes[rider];
        out.known = true;
        return out;
    }
    const AI_Movement* ai = rider < allAI.size() ? allAI[rider].get() : nullptr;
    if (!ai) return out;
    // Path nodes lie a few metres apart all along the stretch, so nodes are distance.
    const auto start = static_cast<double>(startPos);
    const double total = std::abs(static_cast<double>(endPos) - start);
    const auto at = static_cast<double>(ai->currentIndex);
    const double covered = isRaceReversed ? start - at : at - start;
    if (covered <= 0.0 || passedTime <= 0.0f || total <= 0.0) return out;
    out.seconds = static_cast<float>(passedTime * std::max(total, covered) / covered);
    out.estimated = covered < total;
    out.known = true;
    return out;
}

float Rank_Manager::knobHeight(int32_t k) const {
    // Differences as 64-bit integers (path indices may be anything the data says), divided as floats.
    const auto span = static_cast<float>(isRaceReversed ? int64_t{startPos} - endPos : int64_t{endPos} - startPos);
    // Stays 1 for a zero span, which avoids dividing by zero.
    float f = 1.0f;
    if (span != 0.0f) {
        f = isRaceReversed ? 1.0f - static_cast<float>(int64_t{k} - endPos) / span
                           : static_cast<float>(int64_t{k} - startPos) / span;
    }
    // With startY -100, endY 100 and a stretch from 0 to 50, index 25 gives f = 0.5 and height 200
    // * 0.5 - 100 = 0. f is not clamped, so an index beyond the stretch puts the marker beyond its
    // end.
    return (endY - startY) * f - std::fabs(startY);
}

void Rank_Manager::moveKnob(engine::Node& knob, int32_t index) const {
    // Keeps the marker's own x, so markers can sit side by side; z is set to 0.
    knob.setLocalPosition(glm::vec3(knob.localPosition().x, knobHeight(index), 0.0f));
}

void Rank_Manager::logMissingKnobsOnce(std::size_t riders) {
    if (missingKnobsLogged_) return;
    missingKnobsLogged_ = true;
    engine::log::error("Rank_Manager: ", riders, " opponents but only ", enemyKnobs.size(),
                       " progress markers; the rest are not shown");
}
