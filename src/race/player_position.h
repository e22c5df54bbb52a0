#pragma once

#include <cstdint>

#include "bike/road_return.h"
#include "engine/object.h"

namespace engine {
class AudioSource;
class Collider;
class Node;
}  // namespace engine
class AI_Path;
class BikeControl;
class Menu_Manager;
class Player_Bonuses;
class Rank_Manager;

// The player's progress along the track, on the player's bike node. Progress is the path
// index of the reference path's trigger volumes the bike rides through ("Player_Path",
// named "Node_" + index), not a distance. It also collects checkpoints ("Player_CP"),
// puts the bike back after a fall and ends the player's race.
//
// currentIndex: forward race, one more than the furthest node passed (the next to reach);
// reverse race, one less than the lowest node passed. It equals startIndex until a node is
// passed.
//
// Resets are the authority on where the player's bike goes: it is the bike's road return
// (after a crash and for "back to the road"), also when the bike carries an autopilot driver
// (AI_Movement), and a reset re-aims that driver at the node the bike now faces, so the two
// never pull the bike to different places.
class playerPosition : public RoadReturn {
public:
    // The most nodes a trigger may lie beyond the next one to reach and still count: about
    // 240 m at the tracks' spacing, more than any jump flies over.
    static constexpr int32_t kMaxSkippedNodes = 40;

    engine::Weak<AI_Path> referencePath;
    int32_t currentIndex = 0;
    float lastTop = 0.0f;      // metres, world height of the road at the last path node passed, set-up or reset
    // Metres the bike may drop below lastTop (and below the road of the next nodes, where a
    // long jump may land) before it is put back.
    float fallHieght = 10.0f;
    engine::Weak<BikeControl> playerBC;
    int32_t startIndex = 0;  // set by the race controller before InitializeValues
    int32_t endIndex = 0;
    bool reverseRace = false;  // endIndex < startIndex
    engine::Weak<Menu_Manager> mm;
    engine::Weak<Rank_Manager> rm;  // found on mm's node at set-up
    bool completedRace = false;     // the race end has been handled
    bool timedOut = false;          // the checkpoint clock ran out; the rescue is pending
    // The end index has been reached (latched). A checkpoint race is won only with it.
    bool finishReached = false;
    engine::Weak<Player_Bonuses> myPB;
    engine::Weak<engine::AudioSource> cpAS;  // checkpoint chime; optional

    // Puts the bike on startIndex facing the race direction and resets the progress. The race
    // controller calls it after writing startIndex and endIndex; start() runs it once more.
    void InitializeValues();
    // The fall test: a drop of more than fallHieght below lastTop puts the bike back.
    void ResetOnFalling();
    // Puts the bike one metre above the last node passed, facing on; used by the rescue.
    void ForcedResetPosition();
    // The same, for the bike's recovery after a crash and its "back to the road" action.
    bool putBackOnRoad(BikeControl& bike) override;
    // Ends the player's race: the rescue screen while timed out, else the results (once; a
    // finish reached under the rescue screen still gets them).
    void CompleteRace();
    // The rescue was refused: the results.
    void RewardedEndRace();

    // Fall resets so far, for race summaries.
    int fallResets = 0;

    // True once nothing the bike does may count any more: the results were asked for, or the
    // clock ran out and the rescue is still unanswered. Path nodes and checkpoints are then
    // ignored, so a bike rolling on under the rescue or results screen changes nothing.
    bool outcomeDecided() const { return timedOut || resultsAsked_; }

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    // Path node i, or null (logged once per index) when the path lacks it.
    engine::Node* pathNode(int64_t i);
    // Moves the bike (switched off and on, at rest) 1 m above the last node passed, facing on.
    // Returns false, leaving the bike where it is and switched on, when the path lacks a node.
    bool resetToLastNode(bool logFall);
    void reaimAutopilot();
    void passPathNode(const engine::Node& trigger);
    void collectCheckpoint(engine::Collider& checkpoint);
    bool endReached() const;
    // The lowest of lastTop and the road's height at the next nodes ahead.
    float lowestRoadAhead() const;

    int64_t lastMissingNode_ = -1;  // the last index logged as missing
    bool rescueShown_ = false;      // completedRace was set by the rescue, not the results
    bool resultsAsked_ = false;     // the results were asked for; the race is over
};
