#pragma once

#include "bike/bike_camera.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// The race dashboard in the bottom right corner: a tachometer dial with its needle, the speed
// and gear read-outs and the boost bar, on a canvas of its own ("BikeUI", 1280 x 720
// reference, scaled to the window; inside another canvas it is an ordinary part of that
// one). The chase camera fills the widgets in.
struct Dashboard {
    engine::Node* canvas = nullptr;
    BikeCamera::BikeUIClass widgets;
    engine::Text* unitText = nullptr;  // under the speed: "km/h" or "mph"
};
Dashboard buildDashboard(engine::World& world, engine::Node* parent = nullptr, const char* name = "BikeUI");

}  // namespace content
