#pragma once

#include "app/launch_options.h"

// Starts the game as the options say and runs it to the end; returns the process exit code.
int runGame(const LaunchOptions& options);

