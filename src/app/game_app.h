#pragma once

#include "app/launch_options.h"
#include "app/replay_run.h"

// Starts the game as the options say and runs it to the end; returns the process exit code.
// A replay run (the replay command) rides the race on a recording instead of the player.
int runGame(const LaunchOptions& options, const app::ReplayRun* replayRun = nullptr);

