#pragma once

#include <string>
#include <vector>

#include "bike/bike_control.h"
#include "engine/component.h"
#include "engine/object.h"

// On a race bike beside its BikeControl: turns the garage's stored upgrade levels (engine,
// brakes, tyres; 0 to 3) into the bike's tuning by scaling the scene's values with a factor
// per level. Runs once before the bike's first frame.
class Player_Skill : public engine::Component {
public:
    engine::Weak<BikeControl> thisBC;
    int engineLevel = 0;  // 0 .. 3
    int brakesLevel = 0;  // 0 .. 3
    int tyresLevel = 0;   // 0 .. 3
    // The bike's values as the scene set them; captured once, so tuning never compounds.
    float origBikePower = 0.0f;
    float origBikeTS = 0.0f;  // LimitForwardSpeed, speed units
    float origBikeBrakes = 0.0f;
    float origBikeTyres = 0.0f;
    // Factor tables, entry n for level n (four entries): engineCurve scales bikePower and
    // speedCurve LimitForwardSpeed, both by engineLevel; tyresCurve scales stiffness,
    // brakesCurve brakePower.
    std::vector<float> engineCurve;
    std::vector<float> speedCurve;
    std::vector<float> tyresCurve;
    std::vector<float> brakesCurve;
    // Store keys of the three levels; the same keys the garage writes for this bike.
    std::string ENPF_Name;
    std::string BRPF_Name;
    std::string TYPF_Name;
    bool overwrite = false;  // take the three levels from the fields above, not the store

    void start() override;

    // Applies the current levels to the bike. A level outside 0 .. 3 (or one its table has no
    // entry for) leaves only that upgrade's values as they are.
    void UpdateStats();
};
