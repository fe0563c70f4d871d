#pragma once

// The options of the furnish executable and their parser. A bad option is a
// failure whose message says which option and why; main prints it and exits 2.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace furnish {

struct CommandLineOptions {
    bool help = false;
    bool headless = false;
    std::string scene;        // scene to load first
    std::uint64_t frames = 0; // frames to run; 0 when not given (--frames takes at least 1)
    double fixedDeltaTime = 1.0 / 60.0;
    std::string dataDirectory;    // overrides the user's data directory
    std::string contentDirectory; // overrides the built-in content folder
    std::string settingsFile;     // overrides <content>/settings.json
    bool memoryStore = false;     // keep stored values in memory only
    std::string logFile;
    std::string scriptFile;          // automation script to play
    std::string traceFile;           // where the automation trace goes
    bool bot = false;                // headless: the level bot plays the levels
    bool paced = false;              // headless: each frame lasts its step in wall time too
    std::uint64_t botLevels = 0;     // levels the bot plays; 0 plays every level of the list once
    std::string screenshotFile;      // headless: the last frame is saved here as a PNG
    std::string screenshotDirectory; // headless: where relative screenshot names of a script go
    int windowWidth = 720;           // window: content area in screen coordinates
    int windowHeight = 1280;
    int screenWidth = 720; // headless: the screen's size in pixels
    int screenHeight = 1280;
    bool screenSizeGiven = false;
    bool verbose = false;
    bool pointerHand = false; // draw the pointer hand where the player touches (for recordings)
};

// Parses argv[1..]; arguments are taken as given, nothing is read from the environment.
Result<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
std::string CommandLineUsage();

} // namespace furnish
