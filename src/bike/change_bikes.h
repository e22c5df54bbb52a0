#pragma once

#include <vector>

#include "bike/bike_camera.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

// A developer's bike switcher on the chase camera's node: shows one bike of a list at a time
// and points the camera at it. It starts on bike 0, whatever bike was chosen elsewhere.
class Change_Bikes : public engine::Component {
public:
    std::vector<engine::Weak<engine::Node>> allBikes;
    engine::Weak<BikeCamera> thisBC;
    int index = 0;

    void start() override;

    void ChangeBike(int i);
    void NextBike();  // bound to a button
};
