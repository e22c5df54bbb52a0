#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"

// Hands player control and the chase camera to one bike out of a list, for an on-screen
// bike selector.
class BikeSwitch : public engine::Component {
public:
    std::vector<engine::Weak<engine::Node>> Bikes;  // bike root nodes, each with a BikeControl
    engine::Weak<engine::Node> MyCamera;            // the node with the BikeCamera

    // Bike number `current` becomes the controlled and followed one, in its chase view;
    // every other bike of the list loses control. A number outside the list leaves every
    // bike without control and the camera as it was.
    void CurrentBikeActive(std::int32_t current);
};
