#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "ai/ai_bike_settings.h"
#include "ai/ai_path.h"
#include "ai/node_speed_info.h"
#include "ai/race_traffic.h"
#include "bike/road_return.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/routine.h"

class BikeControl;

// Why a rider was put back on its path.
enum class ResetCause { Crawl, Fall };

// Drives one computer rider along its racing path. It sits on the bike node beside the bike's
// BikeControl and its AI_Bike_Settings and only writes the steer and throttle of the bike's
// intent, once per frame; the bike's own step does the riding. A two-state throttle: full below
// the steering band's speed cap, full brake at or above it, with speed nodes able to force
// either. A rider stopped against a barrier or another bike backs away, turning towards its
// target, before it tries again; only one that stays stuck is put back on its path. A rider
// given the race's traffic also keeps clear of the bike ahead in its lane (keepClear). It is its
// bike's road return (unless the bike has one already, the player's progress under the
// autopilot): after a crash the bike goes back onto the racing path where the rider left it.
//
// Path indices: in a forward race currentIndex is the node aimed at and the race is complete
// at endIndex; in a reverse race the rider aims at node currentIndex - 1 and completes once
// currentIndex drops below endIndex.
//
// Broken data (an index outside the path, a Skill outside the difficulty table, a node name
// that is not "Node_" + number, a missing bike or settings record) never makes the driver read
// outside a list: it skips the frame and logs the fault once per kind.
class AI_Movement : public RoadReturn {
public:
    engine::Weak<BikeControl> myBC;        // the bike on this node; found at set-up
    engine::Weak<AI_Path> myPath;          // scene value
    float nodeFollowDistance = 0.1f;       // metres: a node ahead counts as reached this close
    float maxLeavableDist = 10.0f;         // metres: a node behind counts as passed nearer than this
    int32_t currentIndex = 0;              // path index; read by the standings
    engine::Weak<engine::Node> curTarget;  // node aimed at in the current frame
    float speed = 0.1f;                    // throttle order: +1 full, -1 full brake, 0 neither
    float maxAllowedSpeed = 0.0f;          // speed units: the bike's limit after the difficulty row
    float fallDistance = 0.0f;             // metres of height from the target that count as fallen
    float waitTime = 0.0f;                 // seconds the rider may crawl before it is put back
    // The look-ahead brake: m/s² of sideways grip a bend is taken with, and of braking before
    // it. A safety net under the steering bands and speed orders; 0 grip switches it off.
    float bendGrip = 16.0f;
    float bendBraking = 8.0f;
    float timer = 0.0f;                    // seconds left of the crawl countdown
    bool forcedDecrease = false;           // a brake order is in force
    bool forcedIncrease = false;           // a boost is in force
    int32_t Skill = 1;                     // 1-based row of the difficulty table
    int32_t startIndex = 0;                // set by the race controller before activation
    int32_t endIndex = 0;                  // set by the race controller before activation
    // Metres behind the start node, along this rider's path, where it lines up: the rows of a
    // grid bigger than one rider per path. 0: on the start node.
    float gridBack = 0.0f;
    // The race's bikes, for keeping clear of the one ahead; null: the rider rides its line
    // whatever is on it (the level's own riders, as their levels were tuned).
    std::shared_ptr<const RaceTraffic> traffic;
    bool reverseRace = false;              // endIndex < startIndex: ridden towards lower indices
    bool completedRace = false;
    bool useSpeedUp = true;              // obey boost orders
    bool useSpeedDown = true;            // obey brake orders
    engine::Weak<AI_Bike_Settings> abs;  // the settings record on this node; found at set-up
    bool startRacing = true;             // while false the frame step does nothing
    bool enablePositionLogging = false;  // write the position and speed-node log lines
    int32_t lastCurrentIndex = 0;        // currentIndex at which the last reset started

    // Resets so far, by cause; ResetPosition counts them for race summaries.
    int crawlResets = 0;
    int fallResets = 0;
    int resets() const { return crawlResets + fallResets; }

    // Set-up runs in start(), not awake(): the race controller sets startIndex and endIndex
    // on the inactive node and then activates it, and start() is the first moment that runs
    // after that and before the first frame.
    void start() override;
    void update() override;

    void ManageSpeed();
    // The fall test: fallDistance or more below the target, or as far above it on the ground.
    bool requireReseting() const;
    // Puts the rider back on its path (deactivate, move, reactivate). Returns false, changing
    // nothing, when the path lacks a node the reset needs.
    bool ResetPosition(ResetCause cause);
    engine::Routine RemoveNodeDecreaseEffect(float brakeTime);
    // After a crash: the bike goes at rest onto the last node of the path it had passed (the
    // nearest one behind it along the path), facing the next. Not a reset: nothing is counted
    // and the target stays.
    bool putBackOnRoad(BikeControl& bike) override;

    // True once a fault in the data has made the driver skip a frame or its set-up.
    bool hasFault() const { return faults_ != 0; }
    // The set-up ran and found everything it needs; the driver can race.
    bool ready() const { return ready_; }

    // The index in a path node's name "Node_" + decimal digits, or false for any other form.
    static bool parseNodeIndex(std::string_view name, int32_t& index);

private:
    enum Fault : unsigned {
        kNoPath = 1u << 0,
        kNoBike = 1u << 1,
        kNoSettings = 1u << 2,
        kSkillOutsideTable = 1u << 3,
        kIndexOutsidePath = 1u << 4,
        kMalformedName = 1u << 5,
    };
    // Logs a fault the first time this driver meets its kind.
    void fault(Fault kind, const std::string& what);
    // Path node i, or null (with the fault logged) when the path lacks it.
    engine::Node* pathNode(int64_t i);
    // Puts the bike 1 m above `at`, turned level towards `facing`.
    void placeAt(const engine::Node& at, const engine::Node& facing);
    void placeAt(const glm::vec3& at, const glm::vec3& facing);
    // Puts the bike gridBack metres behind `start` along the path (`facing` is the node after it)
    // and sets currentIndex to the node just behind that place.
    void placeOnGrid(const engine::Node& start, const engine::Node& facing);
    // placeAt with the node switched off and on, the bike at rest and the back-off cleared.
    void moveTo(const engine::Node& at, const engine::Node& facing);
    // The path index of the last node the bike has passed: from the one before the target
    // back, the first the bike stands beyond along the path.
    int64_t lastPassedIndex() const;
    // Metres per second: the fastest the rider may ride now and still brake (bendBraking) to
    // the speed each bend of the next nodes can be taken at (bendGrip of sideways grip).
    float bendSpeedAhead() const;
    // The path's nodes as bendSpeedAhead reads them, in this rider's direction: measured once,
    // as path nodes stand still through a race.
    void measureBends(const AI_Path& path) const;
    // With traffic: closing on a bike ahead in its lane, the rider steers to pass it, and
    // brakes while the gap is less than kHeadway seconds of the closing speed.
    void keepClear(BikeControl& bike);
    // Applies a node's speed node; alwaysLogOrder writes its line even without position logging.
    void applyNodeOrder(const engine::Node& node, bool alwaysLogOrder);
    void logPosition(const std::string& line) const;

    unsigned faults_ = 0;
    bool ready_ = false;
    float stalled_ = 0.0f;  // seconds at crawl speed with the throttle open
    float backOff_ = 0.0f;  // seconds left of backing away from what stopped the rider
    struct Bend {
        glm::vec2 at{0.0f};    // the node on the ground plane (x, z)
        float leg = 0.0f;      // metres on the ground plane from the node before it
        float radius = -1.0f;  // metres, from the chord two nodes each way; below 0: straight
    };
    mutable std::vector<Bend> bends_;  // by path index
    mutable const AI_Path* bendsOf_ = nullptr;
    mutable bool bendsReverse_ = false;
    float pathSteer_ = 0.0f;   // the steer the path asks for, before keepClear's swerve
    float clearSteer_ = 0.0f;  // the steer keepClear last wrote
};
