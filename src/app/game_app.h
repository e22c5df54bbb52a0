#pragma once

#include <nlohmann/json.hpp>

#include "app/launch_options.h"

namespace engine {
class World;
}

// Starts the game as the options say and runs it to the end; returns the process exit code.
int runGame(const LaunchOptions& options);

// The one JSON object --summary prints at exit: the level raced, game seconds and frames run,
// and per opponent whether and when it completed and how often it was reset, by cause.
nlohmann::ordered_json runSummary(engine::World& world);
