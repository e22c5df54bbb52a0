#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {
class Text;
}
class AI_Movement;
class playerPosition;

// The race clock, the player's rank among the computer riders and the progress bar. It sits
// on the race controller's node and runs from "GO!" (InitializeScoreboard) until the results
// stop it (StartTimer(false)).
//
// Sprint race: the clock counts the elapsed time up from 0. Checkpoint race: it counts down
// from the level's startTime; at or below zero the first time it marks the player timed out
// (the rescue), and in every such frame it asks the player's progress to end the race, which
// after a rescue shows the results.
//
// Ranking compares path indices: the player passes a rider only by being strictly further
// along, so at equal indices the computer rider counts as ahead.
class Rank_Manager : public engine::Component {
public:
    using NodeRef = engine::Weak<engine::Node>;

    std::vector<engine::Weak<AI_Movement>> allAI;  // the active opponents, in scene search order
    engine::Weak<playerPosition> ourPlayer;        // replaced at set-up by the one in the scene
    engine::Weak<engine::Text> playerPositionText;
    int32_t lastPlayerRank = 1;  // 1 = leading; read by the results
    int32_t noOfOpp = 0;         // riders in the race: opponents + 1
    bool isRaceReversed = false;
    NodeRef playerPosKnob;
    std::vector<NodeRef> enemyKnobs;  // entry i marks allAI[i]
    float startY = 0.0f;              // local height of a marker at the start
    float endY = 0.0f;                // local height of a marker at the end
    int32_t startPos = 0;             // the level's start path index
    int32_t endPos = 0;               // the level's end path index
    engine::Weak<engine::Text> playTimeText;
    float passedTime = 0.0f;  // seconds: elapsed (sprint) or remaining (checkpoint race)
    // Seconds from "GO!", in both kinds of race; stops with the clock at the finish. A
    // checkpoint race's clock says what is left, which is no race time.
    float raceSeconds = 0.0f;
    bool startCountingTime = false;
    bool checkPointRace = false;
    bool timedDoneOnce = false;  // this checkpoint race's clock has run out once
    // Sprint clock reading at which allAI[i] completed its race; negative while it rides.
    std::vector<float> finishTimes;

    // A rider's time for the results table: its finish time, or, for a rider still on its way,
    // the time its pace so far gives for the whole stretch (estimated). Unknown for a rider
    // that has not moved off the start.
    struct RiderTime {
        float seconds = 0.0f;
        bool estimated = false;
        bool known = false;
    };
    RiderTime riderTime(std::size_t rider) const;

    void start() override;
    void update() override;

    // Finds the riders and the player, reads the level and starts the clock; at "GO!".
    void InitializeScoreboard();
    void StartTimer(bool flag);
    // The rescue: 15 s on the clock and the player back in the race; never offered again.
    void RewardedRescue();
    void IncreaseCPTime(float time);

    // A marker's local height at path index k, linear from startY at startPos to endY at endPos
    // (for startY <= 0). A stretch with equal start and end counts as complete.
    float knobHeight(int32_t k) const;

private:
    void moveKnob(engine::Node& knob, int32_t index) const;
    void recordFinishes();
    void logMissingKnobsOnce(std::size_t riders);
    bool missingKnobsLogged_ = false;
};
