#pragma once

// The headless run of the level bot (--bot): loads the game scene, lets a
// LevelBot play the planned levels at the fixed time step, and prints what it
// achieved.

#include "apps/furnish/CommandLine.h"

namespace furnish {

// Returns the process exit code: 0 when every planned level was completed, 1 when one could
// not be, 2 for bad options or a scene that cannot be loaded.
int RunBot(const CommandLineOptions& options);

} // namespace furnish
