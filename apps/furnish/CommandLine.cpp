/*
 * Turns the argument strings into CommandLineOptions in one pass from left to right and stops at
 * the first fault with a message for the user. Counts, seconds and sizes go through small strict
 * parsers that accept a text only as a whole, and names of files and folders go through CheckPath.
 * Rules that involve two options are tested after the pass, so the order of the options does not
 * matter. When an option is repeated, the last value wins. The help text is written by hand and
 * has to be changed along with the parser.
 */
#include "apps/furnish/CommandLine.h"

#include "engine/core/CheckedPath.h"
#include "engine/core/Shortened.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace furnish {

namespace {
// Adds the hint to --help. A message made here must not go through Bad a second time, or the hint
// would appear twice.
Failure Bad(std::string message) {
    return Failure{std::move(message) + " (see --help)"};
}

// Accepts plain decimal digits only: from_chars takes no leading space or sign for an unsigned
// number, and it reports empty text and overflow as errors. For "12x" it stops at the x, so the
// pointer is not at the end and the result is false, although out already holds 12.
bool ParseCount(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [pointer, error] = std::from_chars(text.data(), end, out);
    return error == std::errc{} && pointer == end;
}

// "WxH" with both sides from 1 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // For "720x1280" the cross is at 3, which gives "720" and "1280". With "720x" the second part
    // is empty and with "1x2x3" it is "2x3"; ParseCount refuses both. A capital X is not found at
    // all.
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
    // Checked while the values are still 64 bits wide, so the casts below cannot overflow an int.
    // The outputs are written only after every check, so a refused size leaves them untouched.
    if (w < 1 || h < 1 || w > LARGEST || h > LARGEST) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Zero and negative numbers pass; the caller sets the range.
bool ParseSeconds(const std::string& text, double& out) {
    // On empty text strtod converts nothing and leaves end at the start, which is also the end of
    // the text, so without this test it would count as 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The first test refuses trailing text, as in "0.5s". The second refuses "inf" and "nan",
    // which strtod understands, and "1e999", which overflows to infinity.
    return end == text.c_str() + text.size() && std::isfinite(out);
}
} // namespace

// The defaults named in this text repeat the initial values in CommandLineOptions, such as
// 720x1280 and one sixtieth of a second, so a change to one needs the same change in the other.
std::string CommandLineUsage() {
    return R"(usage: furnish [options]

Runs the furnish game. Without --headless it opens a window and prints
"furnish: ready" once the first frame is on screen.

options:
  --headless          run without a window (tests, automation, the level bot)
  --scene NAME        load the scene NAME (content/scenes/NAME.json) first (default: the
                      entry scene, Entry, with the consent gate)
  --frames N          run N frames (at least 1), then exit (default: a window runs until
                      the game quits or it is closed; a headless run until its script or
                      the bot is done, and without either for one frame)
  --fixed-dt S        headless: every frame covers S seconds of real and game time
                      (default 0.0166667, that is 60 frames a second)
  --data-dir DIR      keep stored values and files in DIR instead of the user's data
                      directory ($XDG_DATA_HOME/furnish or ~/.local/share/furnish)
  --content DIR       read scenes and templates from DIR instead of the built-in content
  --settings FILE     read the settings (service hosts, keys, time-outs; docs/settings.md)
                      from FILE instead of the content's settings.json
  --memory-store      keep stored values in memory only; nothing is written to disk
  --script FILE       headless: play the automation script FILE (docs/automation.md), then exit;
                      exit code 1 when a step cannot be aimed
  --trace FILE        write the automation trace (one JSON object a line) to FILE
  --paced             headless: every frame also lasts its step in wall time, so servers and
                      time-outs meet the game at the pace of a real run
  --bot               headless: the level bot plays the levels through taps and drags
                      (docs/bot.md) and prints a summary; exit code 1 when a level cannot
                      be completed
  --bot-levels N      with --bot: play N levels (default: every level of the list once)
  --screenshot FILE   headless: render the last frame of the run into the PNG file FILE
                      at the screen's size
  --screen-size WxH   headless: the size of the screen in pixels (default 720x1280, a
                      portrait phone); screenshots, aims and the camera's framing use it
  --screenshot-dir DIR
                      headless: where the script's screenshot steps put files with relative
                      names (default: beside the trace file, else the current directory)
  --window-size WxH   window: the size of the window's content area (default 720x1280);
                      the window can be resized, and the game's screen follows it
  --pointer-hand      draw a hand where the player touches, for recordings of the game
                      (off in normal play); it waits below the footprint of a dragged item
                      and lifts away by itself a second after the player lets go
  --log-file FILE     also append the debug log to FILE
  --verbose           log debug messages too
  --help              show this text and exit

exit codes: 0 success, 1 the run failed, 2 bad options, a bad settings file or a scene that
cannot be loaded
)";
}

Result<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Options that take a value read the next argument.
        auto value = [&](std::string& out) -> bool {
            // At the end of the list out is left alone and the caller reports the missing value.
            if (index + 1 >= arguments.size()) {
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option: for
            // "--frames 5" at 0 and 1 the loop goes on at 2. Whatever follows is taken, even if it
            // starts with dashes, so "--scene --headless" asks for a scene named "--headless".
            out = arguments[++index];
            return true;
        };
        // Options that name a file or folder take it only through the path check.
        auto pathValue = [&](std::string& out, std::string_view what) -> Result<void> {
            // The text in what completes the message, as in "--trace needs a file name". out may
            // already be overwritten on failure, which does no harm because the caller then gives
            // up the whole parse.
            if (!value(out) || out.empty()) {
                return Bad(fmt::format("{} needs {}", argument, what));
            }
            if (Result<void> path = CheckPath(out); !path) {
                return Bad(fmt::format("{}: {}", argument, path.Error()));
            }
            return {};
        };
        // Fresh for each argument, so a missing value shows up as '' in the messages below.
        std::string text;
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after this, so a bad option elsewhere on the line is still a
            // failure.
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--memory-store") {
            options.memoryStore = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--pointer-hand") {
            options.pointerHand = true;
        } else if (argument == "--scene") {
            // pathValue does not fit here, since the path to check is the name with its extension
            // added.
            if (!value(options.scene) || options.scene.empty()) {
                return Bad("--scene needs a scene name");
            }
            // The name becomes a file name below the content's scenes folder.
            if (Result<void> path = CheckPath(options.scene + ".json"); !path) {
                return Bad(fmt::format("--scene: {}", path.Error()));
            }
        } else if (argument == "--frames") {
            // Zero is refused because frames == 0 means that the option was not given.
            if (!value(text) || !ParseCount(text, options.frames) || options.frames == 0) {
                return Bad(fmt::format("--frames needs a whole number of frames of at least 1, got '{}'",
                                       Shortened(text)));
            }
        } else if (argument == "--fixed-dt") {
            // A fraction such as "1/60" fails, as strtod stops at the slash. Zero gets through
            // ParseSeconds and is refused by the last test.
            if (!value(text) || !ParseSeconds(text, options.fixedDeltaTime) ||
                options.fixedDeltaTime <= 0.0) {
                return Bad(
                    fmt::format("--fixed-dt needs a positive number of seconds, got '{}'", Shortened(text)));
            }
        } else if (argument == "--data-dir") {
            // The failure from pathValue already names the option and carries the hint, so it is
            // passed on as it is instead of through Bad. The other path options do the same.
            if (Result<void> path = pathValue(options.dataDirectory, "a directory"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--content") {
            if (Result<void> path = pathValue(options.contentDirectory, "a directory"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--settings") {
            if (Result<void> path = pathValue(options.settingsFile, "a settings file"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--script") {
            if (Result<void> path = pathValue(options.scriptFile, "a script file"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--trace") {
            if (Result<void> path = pathValue(options.traceFile, "a file name"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--screenshot") {
            if (Result<void> path = pathValue(options.screenshotFile, "a file name"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--screenshot-dir") {
            if (Result<void> path = pathValue(options.screenshotDirectory, "a directory"); !path) {
                return Failure{path.Error()};
            }
        } else if (argument == "--window-size") {
            if (!value(text) || !ParseWindowSize(text, options.windowWidth, options.windowHeight)) {
                return Bad(
                    fmt::format("--window-size needs WIDTHxHEIGHT in pixels, such as 720x1280, got '{}'",
                                Shortened(text)));
            }
        } else if (argument == "--screen-size") {
            if (!value(text) || !ParseWindowSize(text, options.screenWidth, options.screenHeight)) {
                return Bad(
                    fmt::format("--screen-size needs WIDTHxHEIGHT in pixels, such as 720x1280, got '{}'",
                                Shortened(text)));
            }
            // The size alone cannot show that the option was used, since 720x1280 may also be
            // typed in; the check for --headless after the loop needs to know.
            options.screenSizeGiven = true;
        } else if (argument == "--paced") {
            options.paced = true;
        } else if (argument == "--bot") {
            options.bot = true;
        } else if (argument == "--bot-levels") {
            // Zero is refused because it stands for playing the whole list once, and the check
            // after the loop takes any count above zero as a sign that the option was given.
            if (!value(text) || !ParseCount(text, options.botLevels) || options.botLevels == 0) {
                return Bad(fmt::format("--bot-levels needs a number of levels of at least 1, got '{}'",
                                       Shortened(text)));
            }
        } else if (argument == "--log-file") {
            if (Result<void> path = pathValue(options.logFile, "a file name"); !path) {
                return Failure{path.Error()};
            }
        } else {
            // Words without dashes end here as well, since there are no positional arguments, and
            // so does "--frames=5", because a value has to be an argument of its own.
            return Bad(fmt::format("unknown option '{}'", Shortened(argument)));
        }
    }
    // Tested after the loop so that --headless may come last. Only the first match in the list is
    // reported: with both --script and --bot the message names --script.
    if (!options.headless) {
        // A window is played by a person; scripts and screenshots belong to headless runs.
        for (const auto& [option, given] :
             {std::pair{"--script", !options.scriptFile.empty()},
              std::pair{"--screenshot", !options.screenshotFile.empty()},
              std::pair{"--screenshot-dir", !options.screenshotDirectory.empty()},
              std::pair{"--screen-size", options.screenSizeGiven}, std::pair{"--bot", options.bot}}) {
            if (given) {
                return Bad(fmt::format("{} needs --headless", option));
            }
        }
    }
    // Comes after the window check, so "--bot --bot-levels 3" without --headless is told about
    // --headless, while "--bot-levels 3" alone gets this message.
    if (options.botLevels > 0 && !options.bot) {
        return Bad("--bot-levels needs --bot");
    }
    // Only headless runs get this far with either option set, as the loop above has refused both
    // for a window.
    if (options.bot && !options.scriptFile.empty()) {
        return Bad("--bot plays on its own; it cannot also play --script");
    }
    return options;
}

} // namespace furnish
