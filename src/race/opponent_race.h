#pragma once

#include <string>
#include <vector>

#include "ai/ai_movement.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

// Runs a race of the computer riders alone: switches the opponents on at the level's start
// and end points, starts them after the countdown and records when each one completes. It
// stands in for the race controller in headless runs, tests and benchmarks, and hands the same
// contract to the riders: indices set and startRacing cleared before the node is activated.
class OpponentRace : public engine::Component {
public:
    struct Result {
        std::string name;  // the rider's node name
        bool completed = false;
        double time = 0.0;  // seconds from the start signal to completion; 0 until completed
        int crawlResets = 0;
        int fallResets = 0;
        int resets() const { return crawlResets + fallResets; }
    };

    std::vector<engine::Weak<AI_Movement>> opponents;  // scene value; their nodes start inactive
    int level = -1;                                    // level index raced, for reports
    int startPoint = 0;                                // the level's path indices
    int endPoint = 0;
    float countdownSeconds = 3.0f;  // scaled seconds from activation to the start signal
    bool quitWhenDone = false;      // ask the world to quit once every opponent has completed

    bool started() const { return started_; }
    double startTime() const { return startTime_; }  // scaled seconds since load at the start signal
    bool allCompleted() const;
    const std::vector<Result>& results() const { return results_; }

    void start() override;
    void lateUpdate() override;

private:
    engine::Routine countdown();

    std::vector<Result> results_;
    bool started_ = false;
    bool quitAsked_ = false;
    double startTime_ = 0.0;
};
