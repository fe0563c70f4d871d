#include "apps/furnish/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace furnish {

namespace {
Failure Bad(std::string message) {
    return Failure{std::move(message) + " (see --help)"};
}

bool ParseCount(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [pointer, error] = std::from_chars(text.data(), end, out);
    return error == std::errc{} && pointer == end;
}

// "WxH" with both sides from 1 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (!ParseCount(text.substr(0, cross), w) || !ParseCount(text.substr(cross + 1), h)) {
        return false;
    }
    constexpr std::uint64_t LARGEST = 16384;
    if (w < 1 || h < 1 || w > LARGEST || h > LARGEST) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}
} // namespace

std::string CommandLineUsage() {
    return R"(usage: furnish [options]

Runs the furnish game. Without --headless it opens a window and prints
"furnish: ready" once the first frame is on screen.

options:
  --headless          run without a window (tests, automation, the level bot)
  --scene NAME        load the scene NAME (content/scenes/NAME.json) first (default Game_Scene)
  --frames N          run N frames, then exit (default: until the game quits or the window
                      is closed)
  --fixed-dt S        headless: every frame covers S seconds of real and game time
                      (default 0.0166667, that is 60 frames a second)
  --data-dir DIR      keep stored values and files in DIR instead of the user's data
                      directory ($XDG_DATA_HOME/furnish or ~/.local/share/furnish)
  --content DIR       read scenes and templates from DIR instead of the built-in content
  --memory-store      keep stored values in memory only; nothing is written to disk
  --script FILE       headless: play the automation script FILE (docs/automation.md), then exit;
                      exit code 1 when a step cannot be aimed
  --trace FILE        write the automation trace (one JSON object a line) to FILE
  --bot               headless: the level bot plays the levels through taps and drags
                      (docs/bot.md) and prints a summary; exit code 1 when a level cannot
                      be completed
  --bot-levels N      with --bot: play N levels (default: every level of the list once)
  --screenshot FILE   headless: render the last frame of the run into the PNG file FILE
                      (the screen size, 720x1280)
  --screenshot-dir DIR
                      headless: where the script's screenshot steps put files with relative
                      names (default: beside the trace file, else the current directory)
  --window-size WxH   window: the size of the window's content area (default 720x1280);
                      the window can be resized, and the game's screen follows it
  --log-file FILE     also append the debug log to FILE
  --verbose           log debug messages too
  --help              show this text and exit

exit codes: 0 success, 1 the run failed, 2 bad options or a scene that cannot be loaded
)";
}

Result<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Options that take a value read the next argument.
        auto value = [&](std::string& out) -> bool {
            if (index + 1 >= arguments.size()) {
                return false;
            }
            out = arguments[++index];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--memory-store") {
            options.memoryStore = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--scene") {
            if (!value(options.scene) || options.scene.empty()) {
                return Bad("--scene needs a scene name");
            }
        } else if (argument == "--frames") {
            if (!value(text) || !ParseCount(text, options.frames)) {
                return Bad(fmt::format("--frames needs a whole number of frames, got '{}'", text));
            }
        } else if (argument == "--fixed-dt") {
            if (!value(text) || !ParseSeconds(text, options.fixedDeltaTime) ||
                options.fixedDeltaTime <= 0.0) {
                return Bad(fmt::format("--fixed-dt needs a positive number of seconds, got '{}'", text));
            }
        } else if (argument == "--data-dir") {
            if (!value(options.dataDirectory) || options.dataDirectory.empty()) {
                return Bad("--data-dir needs a directory");
            }
        } else if (argument == "--content") {
            if (!value(options.contentDirectory) || options.contentDirectory.empty()) {
                return Bad("--content needs a directory");
            }
        } else if (argument == "--script") {
            if (!value(options.scriptFile) || options.scriptFile.empty()) {
                return Bad("--script needs a script file");
            }
        } else if (argument == "--trace") {
            if (!value(options.traceFile) || options.traceFile.empty()) {
                return Bad("--trace needs a file name");
            }
        } else if (argument == "--screenshot") {
            if (!value(options.screenshotFile) || options.screenshotFile.empty()) {
                return Bad("--screenshot needs a file name");
            }
        } else if (argument == "--screenshot-dir") {
            if (!value(options.screenshotDirectory) || options.screenshotDirectory.empty()) {
                return Bad("--screenshot-dir needs a directory");
            }
        } else if (argument == "--window-size") {
            if (!value(text) || !ParseWindowSize(text, options.windowWidth, options.windowHeight)) {
                return Bad(fmt::format(
                    "--window-size needs WIDTHxHEIGHT in pixels, such as 720x1280, got '{}'", text));
            }
        } else if (argument == "--bot") {
            options.bot = true;
        } else if (argument == "--bot-levels") {
            if (!value(text) || !ParseCount(text, options.botLevels) || options.botLevels == 0) {
                return Bad(
                    fmt::format("--bot-levels needs a number of levels of at least 1, got '{}'", text));
            }
        } else if (argument == "--log-file") {
            if (!value(options.logFile) || options.logFile.empty()) {
                return Bad("--log-file needs a file name");
            }
        } else {
            return Bad(fmt::format("unknown option '{}'", argument));
        }
    }
    if (!options.headless) {
        // A window is played by a person; scripts and screenshots belong to headless runs.
        for (const auto& [option, given] :
             {std::pair{"--script", !options.scriptFile.empty()},
              std::pair{"--screenshot", !options.screenshotFile.empty()},
              std::pair{"--screenshot-dir", !options.screenshotDirectory.empty()},
              std::pair{"--bot", options.bot}}) {
            if (given) {
                return Bad(fmt::format("{} needs --headless", option));
            }
        }
    }
    if (options.botLevels > 0 && !options.bot) {
        return Bad("--bot-levels needs --bot");
    }
    if (options.bot && !options.scriptFile.empty()) {
        return Bad("--bot plays on its own; it cannot also play --script");
    }
    return options;
}

} // namespace furnish
