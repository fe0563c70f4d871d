#pragma once

// A script of input steps for a headless run: taps, presses, drags along a
// path, releases and waits, each aimed at a screen point, a scene object or a
// UI widget, and screenshots of the frame a step reaches. docs/automation.md
// describes the file format.

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace furnish {

// Where a step points.
struct ScriptAim {
    enum class Kind { Current, Point, Object, Widget };
    Kind kind = Kind::Current;
    Vec2 point{0.0f}; // pixels from the lower-left corner (Point)
    std::string path; // object path, optionally "Scene:path" (Object, Widget)
    // Text for messages and the trace: "[x, y]", "object 'path'" or "widget 'path'".
    std::string Describe() const;
};

struct ScriptStep {
    enum class Action { Tap, Press, Drag, Release, WaitFrames, WaitSeconds, Screenshot };
    Action action = Action::WaitFrames;
    ScriptAim aim;               // tap, press, release
    std::vector<ScriptAim> path; // drag: the points passed through, in order
    int frames = 1;              // drag, wait
    double seconds = 0.0;        // wait
    std::string file;            // screenshot: the PNG file, as written in the script
    // "tap", "press", "drag", "release", "wait" or "screenshot".
    std::string_view ActionName() const;
};

struct AutomationScript {
    std::vector<ScriptStep> steps;

    // Parses a script; a fault names the file, the step and the field.
    static Result<AutomationScript> Parse(std::string_view text, const std::string& fileName);
    // Reads and parses the script file; a file that cannot be read fails with its path.
    static Result<AutomationScript> Load(const std::string& path);
};

} // namespace furnish
