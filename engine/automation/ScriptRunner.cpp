/*
 * Plays a parsed script one frame at a time. The caller runs BeforeFrame, then the frame, then
 * AfterFrame. BeforeFrame calls RunStep until a step uses up the frame, and RunStep turns aims
 * into screen points with Resolve and queues pointer input. The step index and the frame count
 * within the step hold the progress, while the pointer position carries over from step to step.
 * The first failure is stored as the error and stops further steps from running.
 */
#include "engine/automation/ScriptRunner.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

namespace furnish {

namespace {
// The lower bounds are inside and the upper ones outside: on a screen 800 wide, x = 799.5 passes
// and x = 800 does not.
bool OnScreen(Vec2 point) {
    return point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(Screen::Width()) &&
           point.y < static_cast<float>(Screen::Height());
}
} // namespace

ScriptRunner::ScriptRunner(AutomationScript script, PointerInput& input)
    : _script(std::move(script)), _input(input) {}

// Objects and widgets are found by the same path lookup. A widget then gives the centre of its
// screen rectangle, and an object gives its position projected by the main camera.
Result<Vec2> ScriptRunner::Resolve(const ScriptAim& aim, Vec2 currentPointer) {
    Vec2 point = currentPointer;
    if (aim.kind == ScriptAim::Kind::Point) {
        point = aim.point;
    } else if (aim.kind != ScriptAim::Kind::Current) {
        SceneObject* object = Engine::Current().Scenes().FindObject(aim.path);
        if (!object) {
            return Failure{fmt::format("no {} in the loaded scenes", aim.Describe())};
        }
        if (!object->ActiveInHierarchy()) {
            return Failure{fmt::format("{} is inactive", aim.Describe())};
        }
        if (aim.kind == ScriptAim::Kind::Widget) {
            const RectTransform* rect = object->GetComponent<RectTransform>();
            if (!rect || !rect->RootCanvas()) {
                return Failure{fmt::format("{} is not a UI element on a canvas", aim.Describe())};
            }
            const Rect screenRect = rect->ScreenRect();
            point = screenRect.Center();
        } else {
            const Camera* camera = Camera::Main();
            if (!camera) {
                return Failure{fmt::format("cannot aim at {}: there is no camera", aim.Describe())};
            }
            const Vec3 screen = camera->WorldToScreenPoint(object->Position());
            // A point behind the camera can still project to plausible x and y values, so depth
            // has to be tested before they are used.
            if (screen.z <= 0.0f) {
                return Failure{fmt::format("{} is behind the camera", aim.Describe())};
            }
            point = {screen.x, screen.y};
        }
    }
    // Every kind of aim passes this check, including the current pointer position.
    if (!OnScreen(point)) {
        return Failure{fmt::format("{} is off screen at [{}, {}] (screen {}x{})", aim.Describe(), point.x,
                                   point.y, Screen::Width(), Screen::Height())};
    }
    return point;
}

// Returns false so that callers can fail and leave in one statement. It names the current step, so
// it must run before NextStep moves the index on.
bool ScriptRunner::Fail(const std::string& message) {
    const ScriptStep& step = _script.steps[_stepIndex];
    _error = fmt::format("step {} ({}): {}", _stepIndex + 1, step.ActionName(), message);
    TraceLine("script_failed").Field("step", static_cast<int>(_stepIndex + 1)).Field("message", _error);
    return false;
}

void ScriptRunner::NextStep() {
    ++_stepIndex;
    // RunStep takes a count of 0 as the start of a step, so forgetting this reset would skip the
    // next step's setup.
    _stepFrame = 0;
}

// Fixes the whole route before the drag moves, so an object that moves meanwhile is not followed.
// From (0, 0) through (30, 0) to (30, 40) the cumulative lengths are 0, 30 and 70.
bool ScriptRunner::StartDrag(const ScriptStep& step) {
    _dragPoints.assign(1, _pointer);
    _dragLengths.assign(1, 0.0f);
    for (const ScriptAim& aim : step.path) {
        Result<Vec2> point = Resolve(aim, _dragPoints.back());
        if (!point) {
            return Fail(point.Error());
        }
        _dragLengths.push_back(_dragLengths.back() + glm::distance(_dragPoints.back(), point.Value()));
        _dragPoints.push_back(point.Value());
    }
    return true;
}

// Measures by distance, not by point count, so the speed is even along the route. On lengths 0, 30
// and 70, a fraction of 0.5 wants 35, which is 5 of the 40 units into the second segment: (30, 5).
Vec2 ScriptRunner::PointAlongDrag(float fraction) const {
    const float total = _dragLengths.back();
    if (total <= 0.0f) {
        return _dragPoints.back();
    }
    const float wanted = fraction * total;
    for (std::size_t index = 1; index < _dragPoints.size(); ++index) {
        // The last segment takes whatever is left, even if rounding puts the wanted distance
        // slightly past the total.
        if (wanted <= _dragLengths[index] || index + 1 == _dragPoints.size()) {
            const float segment = _dragLengths[index] - _dragLengths[index - 1];
            // A repeated point makes a segment of no length, which counts as already passed
            // instead of dividing by zero.
            const float t = segment > 0.0f ? (wanted - _dragLengths[index - 1]) / segment : 1.0f;
            return glm::mix(_dragPoints[index - 1], _dragPoints[index], glm::clamp(t, 0.0f, 1.0f));
        }
    }
    return _dragPoints.back();
}

bool ScriptRunner::BeforeFrame() {
    // Cleared first, so a frame without a step does not report the previous frame's input or
    // screenshot.
    _sent = Sent::Nothing;
    _screenshotFile.clear();
    _takesFrame = false;
    // Goes round again only when a step ends without using the frame, so one call may finish a
    // timed wait and start the step after it.
    while (!Failed() && !IsFinished()) {
        bool consumed = true;
        if (!RunStep(consumed)) {
            return false;
        }
        if (consumed) {
            _takesFrame = true;
            break;
        }
    }
    return !Failed();
}

bool ScriptRunner::RunStep(bool& consumed) {
    const ScriptStep& step = _script.steps[_stepIndex];
    const bool first = _stepFrame == 0;
    if (first) {
        TraceLine("step").Field("index", static_cast<int>(_stepIndex + 1)).Field("do", step.ActionName());
    }
    switch (step.action) {
    case ScriptStep::Action::Tap:
    case ScriptStep::Action::Press:
        if (first) {
            Result<Vec2> point = Resolve(step.aim, _pointer);
            if (!point) {
                return Fail(point.Error());
            }
            _pointer = point.Value();
            _input.QueuePress(_pointer);
            _sent = Sent::Press;
            if (step.action == ScriptStep::Action::Press) {
                NextStep();
            } else {
                // A tap stays on the same step for a second frame, where the release is queued; a
                // press is done after one.
                ++_stepFrame;
            }
        } else {
            ContinuePress();
            _input.QueueRelease(_pointer);
            _sent = Sent::Release;
            NextStep();
        }
        break;
    case ScriptStep::Action::Release: {
        Result<Vec2> point = Resolve(step.aim, _pointer);
        if (!point) {
            return Fail(point.Error());
        }
        _pointer = point.Value();
        ContinuePress();
        _input.QueueRelease(_pointer);
        _sent = Sent::Release;
        NextStep();
        break;
    }
    case ScriptStep::Action::Drag:
        if (first && !StartDrag(step)) {
            return false;
        }
        // Counted before the position is worked out, so the first of 10 frames moves to 0.1 of the
        // route and the last to exactly 1.0.
        ++_stepFrame;
        _pointer = PointAlongDrag(static_cast<float>(_stepFrame) / static_cast<float>(step.frames));
        ContinuePress();
        _input.QueueMove(_pointer);
        _sent = Sent::Move;
        if (_stepFrame >= step.frames) {
            NextStep();
        }
        break;
    case ScriptStep::Action::WaitFrames:
        if (++_stepFrame >= step.frames) {
            NextStep();
        }
        break;
    case ScriptStep::Action::Screenshot:
        // The step takes its frame, so the picture shows the state the steps before it reached.
        _screenshotFile = step.file;
        NextStep();
        break;
    case ScriptStep::Action::WaitSeconds:
        if (first) {
            _waitUntil = Time::RealtimeSinceStartup() + step.seconds;
            // Marks the wait as started. Otherwise the deadline would be set afresh on every frame
            // and the wait would not end.
            ++_stepFrame;
        }
        // Called before the frame's time is added: the wait is over once the frames run so
        // far have covered it, and the next step takes this frame.
        if (Time::RealtimeSinceStartup() >= _waitUntil - 1e-9) {
            NextStep();
            consumed = false;
        }
        break;
    }
    return true;
}

void ScriptRunner::ContinuePress() {
    // A script may go on with a press that an earlier script (or the bot) made.
    if (!_receiver) {
        _receiver = _input.PressTarget();
    }
}

void ScriptRunner::AfterFrame() {
    if (_sent == Sent::Nothing) {
        return;
    }
    // The press was only queued before the frame, so its target is read now that the frame has
    // run.
    if (_sent == Sent::Press) {
        _receiver = _input.PressTarget();
    }
    // Indexed by the value of Sent, so the order must match that enumeration. The empty first
    // entry stands for Nothing, which has already returned.
    const char* kinds[] = {"", "press", "move", "release"};
    TraceLine line("pointer");
    line.Field("kind", kinds[static_cast<int>(_sent)]).Field("position", _pointer);
    line.Field("receiver", _receiver ? _receiver->Path() : std::string());
    const SceneObject* under = _input.ObjectUnder(_pointer);
    line.Field("over", under ? under->Path() : std::string());
    // Dropped only after the trace line has named it, so the release is still credited to its
    // receiver and later input starts without one.
    if (_sent == Sent::Release) {
        _receiver = nullptr;
    }
}

} // namespace furnish
