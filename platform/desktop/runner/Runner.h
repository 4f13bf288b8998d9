#pragma once

#include "runner/Options.h"

// Sets up the engine, the desktop host and the game, then runs the window's frame loop or the
// headless script. Returns the process exit status (0 ran to the end, 1 failure, 2 bad input).
int runGame(const RunnerOptions& options, const char* argv0);
