#pragma once

// Plays an automation script through the real pointer-input path: before
// each frame it queues that frame's presses, moves and releases, and after
// the frame it writes trace lines for what was sent, who received it and
// what lay under the pointer.
// A step that cannot be aimed (no such object, off screen) ends the run with
// a message. A screenshot step only names the file: the program that runs
// the frames renders and saves it.

#include "engine/automation/AutomationScript.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>

namespace furnish {

class PointerInput;
class SceneObject;

class ScriptRunner {
public:
    ScriptRunner(AutomationScript script, PointerInput& input);

    // Queues the input of the coming frame; false when a step failed (see Error()). Steps
    // that end without input (a finished wait) hand over to the next step at once.
    bool BeforeFrame();
    // True when the coming frame carries input queued by BeforeFrame; a run that is
    // finished need not run the frame otherwise.
    bool HasQueuedInput() const { return _sent != Sent::Nothing; }
    // True when the coming frame belongs to a step (input, a wait, a screenshot); a finished
    // script whose last step handed over without taking a frame needs no more frames.
    bool TakesFrame() const { return _takesFrame; }
    // The file a screenshot step asks the coming frame to be saved to, as the script wrote
    // it; empty when the frame takes no screenshot.
    const std::string& ScreenshotFile() const { return _screenshotFile; }
    // Traces what the frame delivered.
    void AfterFrame();
    // True once every step has run.
    bool IsFinished() const { return _stepIndex >= _script.steps.size(); }
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // The screen point an aim stands for now, or a message saying why there is none.
    static Result<Vec2> Resolve(const ScriptAim& aim, Vec2 currentPointer);

private:
    enum class Sent { Nothing, Press, Move, Release };
    bool Fail(const std::string& message);
    void NextStep();
    // Takes over the receiver of a press still held when this script moves or releases.
    void ContinuePress();
    // Runs the current step for the coming frame; false when it failed. Sets consumed when
    // the step used up the frame.
    bool RunStep(bool& consumed);
    bool StartDrag(const ScriptStep& step);
    Vec2 PointAlongDrag(float fraction) const;

    AutomationScript _script;
    PointerInput& _input;
    std::size_t _stepIndex = 0;
    int _stepFrame = 0;
    double _waitUntil = 0.0;
    Vec2 _pointer{0.0f};
    std::vector<Vec2> _dragPoints;
    std::vector<float> _dragLengths; // cumulative, per point
    Sent _sent = Sent::Nothing;
    std::string _screenshotFile; // asked for by this frame's step
    bool _takesFrame = false;    // a step used up the coming frame
    Ref<SceneObject> _receiver;
    std::string _error;
};

} // namespace furnish
