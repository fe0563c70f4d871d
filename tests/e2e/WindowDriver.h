#pragma once

// Plays mouse actions on furnish's desktop window under a virtual X display:
// collects the actions for fixtures/drive_window.sh, which starts furnish
// under xvfb-run, sends them through the X server with xdotool and ends the
// game with SIGTERM. Points are window pixels from the top-left corner.

#include "tests/e2e/FurnishRun.h"

#include <cstdlib>
#include <string>

namespace furnish::test {

class WindowDriver {
public:
    // Why a window test cannot run here ("" when it can): it needs xvfb-run and xdotool.
    static std::string MissingTools() {
        for (const char* program : {"xvfb-run", "xdotool"}) {
            if (std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) != 0) {
                return std::string("needs ") + program +
                       " (packages xvfb and xdotool, see scripts/install-deps.sh)";
            }
        }
        return {};
    }

    // Moves to the point and clicks the left button.
    WindowDriver& Click(int x, int y) { return Add("click " + Point(x, y)); }
    // Moves to the point and presses the left button.
    WindowDriver& Down(int x, int y) { return Add("down " + Point(x, y)); }
    // Moves the mouse; a drag while the button is down.
    WindowDriver& Move(int x, int y) { return Add("move " + Point(x, y)); }
    // Releases the left button where the mouse is.
    WindowDriver& Up() { return Add("up"); }
    // Waits until a trace line holds the text.
    WindowDriver& Await(const std::string& text) { return Add("await " + Quoted(text)); }
    // Waits until the window's title holds the text.
    WindowDriver& AwaitTitle(const std::string& text) { return Add("title " + Quoted(text)); }
    // Presses at the point, releasing and pressing again until a trace line holds the text.
    WindowDriver& PressUntil(int x, int y, const std::string& text) {
        return Add("press-until " + Point(x, y) + " " + Quoted(text));
    }

    // Runs furnish with the arguments in a window, tracing into "trace.jsonl" and writing its
    // output to "furnish.txt" of the run's directory; returns the driver's exit code (furnish's
    // own once every action is done, 3 when a wait gave up).
    int Run(const FurnishRun& run, const std::string& furnishArguments) const {
        const std::string trace = run.Path("trace.jsonl");
        return run.Shell("xvfb-run -a -s '-screen 0 1280x1400x24' " + FurnishRun::Fixtures() +
                         "/drive_window.sh " + run.Path("furnish.txt") + " " + trace + _actions + " -- " +
                         FurnishRun::Executable() + " " + furnishArguments + " --trace " + trace);
    }

private:
    WindowDriver& Add(const std::string& action) {
        _actions += " " + action;
        return *this;
    }
    static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // The text as one shell word.
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (const char c : text) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }

    std::string _actions;
};

} // namespace furnish::test
