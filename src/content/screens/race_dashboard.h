#pragma once

#include "bike/bike_camera.h"
#include "content/loaders/screen_layout_file.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// The race dashboard in the bottom right corner: a tachometer dial with its needle, the speed
// and gear read-outs and the boost bar, on a canvas of its own ("BikeUI", 1280 x 720
// reference, scaled to the window; inside another canvas it is an ordinary part of that
// one). The chase camera fills the widgets in. Its widgets are placed by the race's layout
// (data/layouts/race.json, "BikeUI/Dashboard/..."), wherever the dashboard is built.
struct Dashboard {
    engine::Node* canvas = nullptr;
    BikeCamera::BikeUIClass widgets;
    engine::Text* unitText = nullptr;  // under the speed: "km/h" or "mph"
};
Dashboard buildDashboard(engine::World& world, const ScreenLayout& raceLayout, engine::Node* parent = nullptr,
                         const char* name = "BikeUI");

}  // namespace content
