#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/graphics_settings.h"

namespace content {
struct GameData;
}
namespace engine {
class SdlWindowHost;
class World;
}  // namespace engine

namespace app {

struct GraphicsBenchmarkResult {
    engine::GraphicsPreset chosen = engine::GraphicsPreset::Low;
    double chosenMilliseconds = 0.0;  // median frame time of the chosen preset
    double seconds = 0.0;             // wall time of the whole benchmark, scene load included
    double loadSeconds = 0.0;         // of which building the race scene
    std::vector<std::pair<engine::GraphicsPreset, double>> tried;  // median ms per preset, in the order tried
    bool completed = false;           // false: the window closed during it

    // "preset=high ms=9.8 seconds=2.4" (the store keeps it)
    std::string record() const;
};

// The frame time that holds 60 frames per second.
inline constexpr double kBenchmarkFrameBudgetMs = 1000.0 / 60.0;

// A few seconds of a scripted race view (level 0, the countdown's camera sweep over the bike,
// fixed 1/60 s steps, silent) drawn in the window at the high preset, then medium, then
// low, stopping at the first whose median frame holds 60 frames per second (low when none
// does). vsync is off while it measures and as it was afterwards. The race scene stays
// loaded; the caller loads the scene that comes next.
GraphicsBenchmarkResult runGraphicsBenchmark(engine::World& world, engine::SdlWindowHost& window,
                                             content::GameData& data, int framesPerPreset = 45);

}  // namespace app
