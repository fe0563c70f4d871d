#pragma once

// Runs the game in a desktop window: real time, held to the game's target
// frame rate, the left mouse button as the finger, the screen following the
// window's size. It says "furnish: ready" on stdout once the first frame is
// on screen, since input sent to a window before that can be lost.

#include "apps/furnish/CommandLine.h"

namespace furnish {

// Returns the process exit code.
int RunWindow(const CommandLineOptions& options);

} // namespace furnish
