/*
 * Turns the JSON text of a script into a list of typed steps, stopping at the first fault. Load
 * reads the file and hands its text to AutomationScript::Parse, which checks the outer object and
 * gives every entry of "steps" to a StepParser of its own. The parser picks the action first and
 * then reads only the fields that action uses, through Aim and Frames where they are shared.
 * Describe and ActionName turn the parsed values back into words for messages.
 */
#include "engine/automation/AutomationScript.h"

#include "engine/content/JsonFile.h"
#include "engine/core/CheckedPath.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace furnish {

namespace {
using Json = rapidjson::Value;

// A step longer than an hour of game time is a mistake in the script, not a run anyone waits for.
constexpr double MAX_WAIT_SECONDS = 3600.0;
// 216000 frames, the limit for both drags and waits counted in frames.
constexpr int MAX_STEP_FRAMES = 3600 * 60;

// Lives only while one entry is parsed: it refers to the caller's file name instead of copying it,
// so it must not outlive that string.
struct StepParser {
    const std::string& fileName;
    std::size_t index;

    // The index counts from 0 but messages count from 1: index 2 in "a.json" gives "a.json: step
    // 3: ...".
    Failure Fail(std::string_view what) const {
        return Failure{fmt::format("{}: step {}: {}", fileName, index + 1, what)};
    }

    // Reads the aim of a step or of a path entry; "none" leaves it at the current position.
    Result<ScriptAim> Aim(const Json& object, bool required) const {
        ScriptAim aim;
        // Counts the keys found, so that two aims in one object are refused below instead of the
        // later one silently winning.
        int given = 0;
        if (object.HasMember("at")) {
            const Json& at = object["at"];
            // The order matters: the elements may be indexed only once the value is known to be an
            // array of two.
            if (!at.IsArray() || at.Size() != 2 || !at[0].IsNumber() || !at[1].IsNumber()) {
                return Fail("'at' must be [x, y] in pixels from the lower-left corner");
            }
            aim.kind = ScriptAim::Kind::Point;
            aim.point = {at[0].GetFloat(), at[1].GetFloat()};
            ++given;
        }
        for (const auto& [key, kind] :
             {std::pair{"object", ScriptAim::Kind::Object}, std::pair{"widget", ScriptAim::Kind::Widget}}) {
            if (object.HasMember(key)) {
                if (!object[key].IsString() || object[key].GetStringLength() == 0) {
                    return Fail(fmt::format("'{}' must be an object path", key));
                }
                aim.kind = kind;
                aim.path = object[key].GetString();
                ++given;
            }
        }
        if (given > 1) {
            return Fail("give only one of 'at', 'object' and 'widget'");
        }
        // Without a required aim, the default kind, Current, is returned.
        if (given == 0 && required) {
            return Fail("needs one of 'at', 'object' or 'widget'");
        }
        return aim;
    }

    // Reads the optional frame count; the fallback is returned as it is, without the range check.
    Result<int> Frames(const Json& object, int fallback) const {
        if (!object.HasMember("frames")) {
            return fallback;
        }
        // IsInt comes first because GetInt may be called only on an integer. A value such as 2.5
        // or "3" is therefore refused, not rounded or converted.
        if (!object["frames"].IsInt() || object["frames"].GetInt() < 1 ||
            object["frames"].GetInt() > MAX_STEP_FRAMES) {
            return Fail(
                fmt::format("'frames' must be a whole number from 1 to {} (an hour at 60 frames a second)",
                            MAX_STEP_FRAMES));
        }
        return object["frames"].GetInt();
    }

    // Fields that the chosen action does not use are ignored, not reported: a tap with "frames"
    // parses, and the count has no effect.
    Result<ScriptStep> Parse(const Json& object) const {
        if (!object.IsObject()) {
            return Fail("must be an object");
        }
        if (!object.HasMember("do") || !object["do"].IsString()) {
            return Fail("needs \"do\": tap, press, drag, release, wait or screenshot");
        }
        const std::string action = object["do"].GetString();
        ScriptStep step;
        if (action == "tap" || action == "press" || action == "release") {
            step.action = action == "tap"     ? ScriptStep::Action::Tap
                          : action == "press" ? ScriptStep::Action::Press
                                              : ScriptStep::Action::Release;
            // Only a release may leave out its aim, and then it lets go where the pointer already
            // is.
            Result<ScriptAim> aim = Aim(object, step.action != ScriptStep::Action::Release);
            if (!aim) {
                return Failure{aim.Error()};
            }
            step.aim = aim.Value();
        } else if (action == "drag") {
            step.action = ScriptStep::Action::Drag;
            if (!object.HasMember("path") || !object["path"].IsArray() || object["path"].Empty()) {
                return Fail("drag needs a non-empty 'path' of points to pass through");
            }
            // One bad entry fails the whole step, so a drag is never kept with part of its path.
            for (const Json& entry : object["path"].GetArray()) {
                if (!entry.IsObject()) {
                    return Fail("each entry of 'path' must be an object with 'at', 'object' or 'widget'");
                }
                Result<ScriptAim> aim = Aim(entry, true);
                if (!aim) {
                    return Failure{aim.Error()};
                }
                step.path.push_back(aim.Value());
            }
            // A drag without "frames" is spread over 10 frames.
            Result<int> frames = Frames(object, 10);
            if (!frames) {
                return Failure{frames.Error()};
            }
            step.frames = frames.Value();
        } else if (action == "wait") {
            // When a wait gives both "seconds" and "frames", the seconds win and the frames are
            // not even checked.
            if (object.HasMember("seconds")) {
                if (!object["seconds"].IsNumber() || object["seconds"].GetDouble() < 0.0 ||
                    object["seconds"].GetDouble() > MAX_WAIT_SECONDS) {
                    return Fail(
                        fmt::format("'seconds' must be a number from 0 to {} (an hour)", MAX_WAIT_SECONDS));
                }
                step.action = ScriptStep::Action::WaitSeconds;
                step.seconds = object["seconds"].GetDouble();
            } else {
                step.action = ScriptStep::Action::WaitFrames;
                Result<int> frames = Frames(object, 1);
                if (!frames) {
                    return Failure{frames.Error()};
                }
                step.frames = frames.Value();
            }
        } else if (action == "screenshot") {
            step.action = ScriptStep::Action::Screenshot;
            const bool named = object.HasMember("file") && object["file"].IsString();
            // A missing or non-text file becomes an empty name, which the length test below
            // refuses with the same message.
            step.file = named ? object["file"].GetString() : "";
            // The length test runs first so that size() - 4 cannot wrap below zero. It also
            // refuses a bare ".png"; "a.png", with 5 characters, is the shortest that passes. The
            // comparison is case-sensitive, so "a.PNG" fails.
            if (step.file.size() <= 4 || step.file.compare(step.file.size() - 4, 4, ".png") != 0) {
                return Fail("screenshot needs a 'file' ending in .png");
            }
            if (Result<void> path = CheckPath(step.file); !path) {
                return Fail(fmt::format("screenshot 'file': {}", path.Error()));
            }
        } else {
            return Fail(
                fmt::format("unknown action '{}' (tap, press, drag, release, wait or screenshot)", action));
        }
        return step;
    }
};
} // namespace

std::string ScriptAim::Describe() const {
    switch (kind) {
    case Kind::Current:
        return "the current pointer position";
    case Kind::Point:
        return fmt::format("[{}, {}]", point.x, point.y);
    case Kind::Object:
        return fmt::format("object '{}'", path);
    case Kind::Widget:
        return fmt::format("widget '{}'", path);
    }
    // Reached only if kind holds a value outside the enumeration; a new kind needs its own case
    // above.
    return {};
}

// Both kinds of wait give the same word, because a script writes them both as "wait". The views
// point at string literals, so they stay valid after the step is gone.
std::string_view ScriptStep::ActionName() const {
    switch (action) {
    case Action::Tap:
        return "tap";
    case Action::Press:
        return "press";
    case Action::Drag:
        return "drag";
    case Action::Release:
        return "release";
    case Action::WaitFrames:
    case Action::WaitSeconds:
        return "wait";
    case Action::Screenshot:
        return "screenshot";
    }
    return "?";
}

// The file name serves only for messages here; the text need not come from a file. An empty
// "steps" array is accepted and gives a script without steps.
Result<AutomationScript> AutomationScript::Parse(std::string_view text, const std::string& fileName) {
    rapidjson::Document document;
    if (Result<void> parsed = ParseJson(text, fileName, document, true); !parsed) {
        return Failure{parsed.Error()};
    }
    // HasMember may be called only on an object, and the member is read only once it is known to
    // exist, so these tests must keep their order.
    if (!document.IsObject() || !document.HasMember("steps") || !document["steps"].IsArray()) {
        return Failure{fmt::format("{}: a script is an object with a \"steps\" array", fileName)};
    }
    AutomationScript script;
    std::size_t index = 0;
    for (const Json& entry : document["steps"].GetArray()) {
        Result<ScriptStep> step = StepParser{fileName, index}.Parse(entry);
        if (!step) {
            return Failure{step.Error()};
        }
        script.steps.push_back(std::move(step).Value());
        ++index;
    }
    return script;
}

// The path doubles as the file name in the parser's messages, so read faults and script faults
// both begin with it.
Result<AutomationScript> AutomationScript::Load(const std::string& path) {
    const Result<std::string> text = ReadTextFile(path);
    if (!text) {
        return Failure{fmt::format("{}: {}", path, text.Error())};
    }
    return Parse(text.Value(), path);
}

} // namespace furnish
