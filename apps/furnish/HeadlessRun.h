#pragma once

// Runs the game without a window at a fixed time step, so every run of the
// same options and the same stored data does the same thing.

#include "apps/furnish/CommandLine.h"

namespace furnish {

constexpr int EXIT_RUN_FAILED = 1;
constexpr int EXIT_BAD_OPTIONS = 2;

// Returns the process exit code.
int RunHeadless(const CommandLineOptions& options);

} // namespace furnish
