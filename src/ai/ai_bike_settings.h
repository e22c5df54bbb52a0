#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"

// One row of a rider's difficulty table.
struct difficultyVariables {
    std::string name;                       // label for the level author; not read at run time
    float waitTime = 0.0f;                  // seconds a rider may crawl before it is put back
    float nodeFollowDistance = 0.0f;        // metres: reach radius of a target node
    float maxSpeedMultiplier = 1.0f;        // scales the bike's LimitForwardSpeed once at set-up
    float enginePowerMultiplier = 1.0f;     // scales bikePower once at set-up
    float tyresStiffnessMultiplier = 1.0f;  // scales stiffness once at set-up
};

// The settings record on a computer rider's bike: its difficulty table and the six speed
// fractions that cap its speed in bends, one per band of the signed steering value.
class AI_Bike_Settings : public engine::Component {
public:
    std::vector<difficultyVariables> difficultyLevels;  // row Skill - 1 is used
    float Steer_Less_2 = 1.0f;                          // steering <= 0.2 (every leftward value lands here)
    float Steer_Less_4 = 0.0f;                          // 0.2 < steering <= 0.4
    float Steer_Less_6 = 0.0f;                          // 0.4 < steering <= 0.6
    float Steer_Less_8 = 0.0f;                          // 0.6 < steering <= 0.8
    float Steer_Less_10 = 0.0f;                         // 0.8 < steering <= 1.0
    float Steer_More_10 = 0.0f;                         // steering > 1.0

    // The fraction of the allowed top speed for a steering value. The bands test the signed
    // value, upper bounds inclusive; a NaN fits no band and gives none.
    std::optional<float> fractionForSteer(float steer) const {
        if (std::isnan(steer)) return std::nullopt;
        if (steer <= 0.2f) return Steer_Less_2;
        if (steer <= 0.4f) return Steer_Less_4;
        if (steer <= 0.6f) return Steer_Less_6;
        if (steer <= 0.8f) return Steer_Less_8;
        if (steer <= 1.0f) return Steer_Less_10;
        return Steer_More_10;
    }

    // The row for a 1-based skill, or null when the table has no such row.
    const difficultyVariables* difficultyFor(int skill) const {
        if (skill < 1 || static_cast<std::size_t>(skill) > difficultyLevels.size()) return nullptr;
        return &difficultyLevels[static_cast<std::size_t>(skill - 1)];
    }
};
