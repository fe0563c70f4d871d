/*
 * Plays a controller as a state machine in the engine's animation phase. An evaluation binds the
 * clips if needed, advances the state's time into a window, fires the clip events inside it, tests
 * the transitions against the same window and ends by writing the pose. Parameter values sit in a
 * list parallel to the controller's parameters, so an index found in one is used in the other.
 * Event handlers may destroy, disable or redirect the animator, so the steps after them go on only
 * if it still exists, is active and has the same state epoch.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace furnish {

namespace {
// A frame step that would cross more loops than this is cut short: nobody can
// see the events of a thousand loops in one frame, and a tiny clip must not
// turn a long frame into a long loop.
constexpr double MAX_LOOPS_PER_EVALUATION = 1000.0;

// The name to print for a parameter asked for by id alone.
std::string ParameterLabel(int id, std::string_view name) {
    return name.empty() ? fmt::format("with id {}", id) : fmt::format("'{}'", name);
}
} // namespace

// ---- controller and parameters ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // The binding was made for the old controller's states. Restart marks it dirty, so the next
    // evaluation binds the new one.
    _binding.Clear();
    Restart();
}

void Animator::ResetParameters() {
    _values.clear();
    if (!_controller) {
        return;
    }
    // One value per parameter, in the same order, because the rest of the class indexes _values
    // with controller parameter indices. All three forms are filled whatever the type: a default
    // of 2.5 gives flag true, number 2.5 and integer 2.
    for (const AnimatorParameter& parameter : _controller->Parameters()) {
        ParameterValue value;
        value.flag = parameter.defaultValue != 0.0f;
        value.number = parameter.defaultValue;
        value.integer = static_cast<int>(parameter.defaultValue);
        _values.push_back(value);
    }
}

void Animator::Restart() {
    ResetParameters();
    _state = -1;
    _stateTime = 0.0;
    _entryPending = false;
    _bindingDirty = true;
    // Lets an evaluation that is in the middle of firing events notice that its state is gone.
    ++_stateEpoch;
}

// A linear search through the keys seen so far, which Restart does not clear, so a restarted
// animator stays quiet about faults it has logged. The subject's address and the detail together
// form the key; the list is mutable so that const getters can warn too.
bool Animator::FirstWarning(const void* subject, std::int64_t detail) const {
    const std::pair<const void*, std::int64_t> key{subject, detail};
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) {
        return false;
    }
    _warned.push_back(key);
    return true;
}

int Animator::FindParameter(int id, std::string_view name, AnimatorParameterType expected,
                            const char* operation) const {
    if (!_controller) {
        if (FirstWarning(nullptr, id)) {
            Log::Warning("animator on '{}': {} of parameter {} without a controller", Owner().Path(),
                         operation, ParameterLabel(id, name));
        }
        return -1;
    }
    const int index = _controller->FindParameter(id);
    if (index < 0) {
        if (FirstWarning(_controller.get(), id)) {
            Log::Warning("animator on '{}': {}: controller '{}' has no parameter {}", Owner().Path(),
                         operation, _controller->Name(), ParameterLabel(id, name));
        }
        return -1;
    }
    const AnimatorParameter& parameter = _controller->Parameters()[static_cast<std::size_t>(index)];
    // The types must match exactly: GetFloat on an Int parameter warns and answers 0, and SetBool
    // does not set a Trigger. The expected type is part of the warning key, so two different wrong
    // uses of one parameter are both logged.
    if (parameter.type != expected) {
        if (FirstWarning(&parameter, static_cast<std::int64_t>(expected))) {
            Log::Warning("animator on '{}': {}: parameter '{}' of controller '{}' is of type {}, not {}",
                         Owner().Path(), operation, parameter.name, _controller->Name(),
                         AnimatorParameterTypeName(parameter.type), AnimatorParameterTypeName(expected));
        }
        return -1;
    }
    return index;
}

bool Animator::HasParameter(int id) const {
    return _controller && _controller->FindParameter(id) >= 0;
}

Animator::ParameterValue* Animator::Slot(int id, std::string_view name, AnimatorParameterType expected,
                                         const char* operation) {
    const int index = FindParameter(id, name, expected, operation);
    // Points into _values, so it must not be held across a restart, which rebuilds the list.
    return index >= 0 ? &_values[static_cast<std::size_t>(index)] : nullptr;
}

const Animator::ParameterValue* Animator::Slot(int id, std::string_view name, AnimatorParameterType expected,
                                               const char* operation) const {
    const int index = FindParameter(id, name, expected, operation);
    return index >= 0 ? &_values[static_cast<std::size_t>(index)] : nullptr;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    if (ParameterValue* slot = Slot(id, name, AnimatorParameterType::Bool, "SetBool")) {
        slot->flag = value;
    }
}

bool Animator::GetBool(int id, std::string_view name) const {
    const ParameterValue* slot = Slot(id, name, AnimatorParameterType::Bool, "GetBool");
    return slot && slot->flag;
}

void Animator::SetTrigger(int id, std::string_view name) {
    if (ParameterValue* slot = Slot(id, name, AnimatorParameterType::Trigger, "SetTrigger")) {
        slot->flag = true;
    }
}

void Animator::ResetTrigger(int id, std::string_view name) {
    if (ParameterValue* slot = Slot(id, name, AnimatorParameterType::Trigger, "ResetTrigger")) {
        slot->flag = false;
    }
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    if (ParameterValue* slot = Slot(id, name, AnimatorParameterType::Float, "SetFloat")) {
        slot->number = value;
    }
}

float Animator::GetFloat(int id, std::string_view name) const {
    const ParameterValue* slot = Slot(id, name, AnimatorParameterType::Float, "GetFloat");
    return slot ? slot->number : 0.0f;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
    if (ParameterValue* slot = Slot(id, name, AnimatorParameterType::Int, "SetInteger")) {
        slot->integer = value;
    }
}

int Animator::GetInteger(int id, std::string_view name) const {
    const ParameterValue* slot = Slot(id, name, AnimatorParameterType::Int, "GetInteger");
    return slot ? slot->integer : 0;
}

// ---- states ----

void Animator::EnterState(std::size_t state, double time) {
    _state = static_cast<int>(state);
    _stateTime = time;
    // Bumped even when the same state is entered again, since its time has changed and events
    // still to fire from the old window no longer apply.
    ++_stateEpoch;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int state = _controller ? _controller->FindState(stateName) : -1;
    if (state < 0) {
        Log::Warning("animator on '{}': Play: controller '{}' has no state '{}'", Owner().Path(),
                     _controller ? _controller->Name() : std::string("(none)"), stateName);
        return;
    }
    // Normalised time counts passes: 0.25 in a state of 2 s starts at 0.5 s, and 1.5 starts at 3
    // s, halfway through the second pass. Negative values start at 0.
    const AnimatorState& target = _controller->States()[static_cast<std::size_t>(state)];
    EnterState(static_cast<std::size_t>(state),
               static_cast<double>(std::max(normalizedTime, 0.0f)) * static_cast<double>(target.Duration()));
    _entryPending = true;
}

AnimatorStateInfo Animator::CurrentStateInfo() const {
    AnimatorStateInfo info;
    if (!_controller || _controller->States().empty()) {
        return info;
    }
    const std::size_t index = _state >= 0 ? static_cast<std::size_t>(_state) : _controller->DefaultState();
    const AnimatorState& state = _controller->States()[index];
    info.name = state.name;
    info.nameHash = state.id;
    info.length = state.Duration();
    info.loop = state.loop;
    // State time is not wrapped for loops, so 5 s into a state of 2 s gives 2.5: two finished
    // passes and half of the third.
    info.normalizedTime =
        _state >= 0 ? static_cast<float>(_stateTime / static_cast<double>(info.length)) : 0.0f;
    return info;
}

void Animator::Rebind() {
    if (!_controller) {
        _binding.Clear();
        return;
    }
    _binding.Bind(Owner(), *_controller);
    _bindingDirty = false;
}

void Animator::SetSpeed(float speed) {
    assert(speed >= 0.0f && "animators do not play backwards");
    // The assert is gone in builds with NDEBUG; there a negative speed is held at 0.
    _speed = std::max(speed, 0.0f);
}

// ---- lifecycle ----

void Animator::Describe(ComponentType<Animator>& type) {
    type.Field("controller", &Animator::_controllerAsset).Field("speed", &Animator::_speed);
}

void Animator::OnInitialise() {
    // A controller given in code before the object went live wins over the content's.
    if (_controllerAsset.IsSet() && !_controller) {
        SetController(_controllerAsset.Get());
    }
    // Content writes the field directly and does not pass through SetSpeed, so the lower bound is
    // applied here as well.
    if (_speed < 0.0f) {
        Log::Warning("animator on '{}': speed {} from content is below 0; it plays at 0", Owner().Path(),
                     _speed);
        _speed = 0.0f;
    }
}

void Animator::OnBecameActive() {
    // Keeps a single handler in the phase however often activation is reported; the flag is
    // cleared when the handler is removed.
    if (_registered) {
        return;
    }
    // A handle, not the pointer: the handler list outlives nothing, but a raise
    // walks a snapshot that may still hold an animator destroyed during it.
    Engine::Current()
        .Phase(FramePhase::Animation)
        .Add(Event<>::MemberKey(this, &Animator::EvaluateFrame), [self = Ref<Animator>(this)] {
            if (Animator* animator = self.Get()) {
                animator->EvaluateFrame();
            }
        });
    _registered = true;
}

void Animator::OnBecameInactive() {
    if (_registered) {
        Engine::Current()
            .Phase(FramePhase::Animation)
            .Remove(Event<>::MemberKey(this, &Animator::EvaluateFrame));
        _registered = false;
    }
    // Switched off by its own flag: frozen, and continues when switched on. Otherwise
    // its object left the active hierarchy (or is being destroyed): start over.
    if (Enabled()) {
        Restart();
    }
}

void Animator::EvaluateFrame() {
    // A raise that is already under way may still call a handler removed during it, so the state
    // is checked again here.
    if (IsActiveAndEnabled()) {
        Evaluate(Time::DeltaTime());
    }
}

// ---- evaluation ----

void Animator::Evaluate(float deltaTime) {
    if (!_controller || _controller->States().empty()) {
        return;
    }
    if (_bindingDirty) {
        Rebind();
    }
    // The first evaluation after a restart enters the default state at 0 and does not use
    // deltaTime; time starts to move with the next one.
    if (_state < 0) {
        EnterState(_controller->DefaultState(), 0.0);
        _entryPending = true;
    }
    PlaybackWindow window;
    if (_entryPending) {
        // A state just entered has not played yet: this evaluation covers its first moment
        // only, including it, so an event at that time fires exactly once.
        _entryPending = false;
        window = {_stateTime, _stateTime, true};
    } else {
        const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
        // Both speeds scale the step: 0.1 s at animator speed 2 and state speed 0.5 advances 0.1
        // s. A negative product counts as 0, so the window never runs backwards.
        const double step = static_cast<double>(deltaTime) * static_cast<double>(_speed * state.speed);
        window = {_stateTime, _stateTime + std::max(step, 0.0), false};
        // Stored before the events fire, so a handler that asks for the current state sees the
        // time at the end of the step.
        _stateTime = window.to;
    }
    if (!FireEvents(window)) {
        return;
    }
    // A transition enters its target at time 0, and the closed window fires the events at 0 right
    // away. _entryPending stays false, so the next window is open at 0 and does not fire them
    // again. The new state's own transitions wait for the next evaluation, which keeps it to one
    // per step.
    if (TakeTransition(window)) {
        if (!FireEvents({_stateTime, _stateTime, true})) {
            return;
        }
    }
    ApplyPose();
}

bool Animator::StillPlaying(const Ref<Animator>& self, std::uint32_t epoch) const {
    // The handle is tested first, so the members are read only while the animator exists.
    return self && IsActiveAndEnabled() && _stateEpoch == epoch;
}

bool Animator::FireEvents(const PlaybackWindow& window) {
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    if (!state.clip || state.clip->Events().empty()) {
        return true;
    }
    // Keep the clip alive through the handlers, which may replace the controller.
    const std::shared_ptr<const AnimationClip> clip = state.clip;
    const Ref<Animator> self(this);
    const std::uint32_t epoch = _stateEpoch;
    // Everything needed from the state is read before the first handler runs, because a handler
    // may replace the controller that owns it.
    const double duration = static_cast<double>(state.Duration());
    double firstLoop = 0.0;
    double lastLoop = 0.0;
    if (state.loop) {
        // Events repeat every pass: an event at time e happens at e + k * duration.
        firstLoop = std::max(0.0, std::floor(window.from / duration));
        // With a duration of 2 s, the window (3.5, 4.5] covers loops 1 and 2. An event at 0 s then
        // falls at 2 s and 4 s, and only the second is inside the window.
        lastLoop = std::floor(window.to / duration);
        if (lastLoop - firstLoop > MAX_LOOPS_PER_EVALUATION) {
            if (FirstWarning(clip.get(), -1)) {
                Log::Warning(
                    "animator on '{}': one step crossed more than {} loops of clip '{}'; the earlier "
                    "loops' events were skipped",
                    Owner().Path(), MAX_LOOPS_PER_EVALUATION, clip->Name());
            }
            // Keeps the most recent loops: a step ending in loop 5000 starts at loop 4000.
            firstLoop = lastLoop - MAX_LOOPS_PER_EVALUATION;
        }
    }
    const std::vector<AnimationEvent>& events = clip->Events();
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
        const double loopStart = loop * duration;
        for (std::size_t index = 0; index < events.size(); ++index) {
            const double time = loopStart + static_cast<double>(events[index].time);
            // Leaving the loop here relies on the clip's events being in ascending time order; an
            // earlier event placed after a later one would be missed.
            if (time > window.to) {
                break;
            }
            if (!window.Contains(time)) {
                continue;
            }
            // The dispatch result comes first: it is false when the animator was destroyed, and
            // StillPlaying must not be reached then. StillPlaying catches the other cases, such as
            // a handler calling Play or SetController.
            if (!DispatchEvent(events[index], *clip, index) || !StillPlaying(self, epoch)) {
                return false;
            }
        }
    }
    return true;
}

// Delivers the event to each active component that has the operation, not just the first. The
// return value says only whether the animator survived; an event that nobody handled still answers
// true.
bool Animator::DispatchEvent(const AnimationEvent& event, const AnimationClip& clip, std::size_t eventIndex) {
    const Ref<Animator> self(this);
    bool handled = false;
    // By index: a handler may add components to the object while it is walked.
    for (std::size_t index = 0; index < Owner().ComponentCount(); ++index) {
        Component* component = Owner().ComponentAt(index);
        if (!component->IsActiveAndEnabled()) {
            continue;
        }
        const AnimatableOperation* operation =
            AnimationBindingRegistry::FindOperationFor(*component, event.operation);
        if (!operation) {
            continue;
        }
        handled = true;
        operation->invoke(*component, event.argument);
        // The next turn of the loop calls Owner(), so a destroyed animator has to leave before
        // that.
        if (!self) {
            return false;
        }
    }
    // Keyed by clip and event index, so a looping clip does not repeat the warning on every pass.
    if (!handled && FirstWarning(&clip, static_cast<std::int64_t>(eventIndex))) {
        Log::Warning("animator on '{}': event {}(\"{}\") at {:.3f} s of clip '{}' reached no component",
                     Owner().Path(), event.operation, event.argument, event.time, clip.Name());
    }
    return true;
}

// All conditions must hold, and an empty list holds at once, leaving the decision to the exit time
// if there is one. Triggers are only read here; TakeTransition clears them once a transition is
// chosen, so a failed test does not use one up.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const ParameterValue& value = _values[condition.parameter];
        const bool isInt = _controller->Parameters()[condition.parameter].type == AnimatorParameterType::Int;
        // Int values are compared as floats, because thresholds are shared by both numeric types.
        // Bool and Trigger conditions use the flag and ignore this number.
        const float number = isInt ? static_cast<float>(value.integer) : value.number;
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If:
            holds = value.flag;
            break;
        case AnimatorConditionMode::IfNot:
            holds = !value.flag;
            break;
        case AnimatorConditionMode::Greater:
            holds = number > condition.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = number < condition.threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = number == condition.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            holds = number != condition.threshold;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(float exitTime, const PlaybackWindow& window) const {
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    const double duration = static_cast<double>(state.Duration());
    const double exit = static_cast<double>(exitTime);
    const double to = window.to / duration;
    if (!state.loop) {
        // A finished state waits at its end, so the exit stays open once reached.
        return to >= exit;
    }
    // A looping state offers its exit once a pass: at exit, exit + 1, exit + 2, ...
    const double pass = std::floor(to - exit);
    if (pass < 0.0) {
        return false;
    }
    const PlaybackWindow normalised{window.from / duration, to, window.includesFrom};
    return normalised.Contains(exit + pass);
}

bool Animator::TakeTransition(const PlaybackWindow& window) {
    // The first transition that passes wins, so authored order is priority.
    const std::vector<AnimatorTransition>& transitions = _controller->Transitions();
    // Transitions from any state come first, then those of the current state, each in authored order.
    for (const bool fromAnyState : {true, false}) {
        for (const AnimatorTransition& transition : transitions) {
            if (fromAnyState != (transition.from == AnimatorTransition::ANY_STATE)) {
                continue;
            }
            if (!fromAnyState && transition.from != _state) {
                continue;
            }
            // Without this check, a transition from any state whose conditions stay true would
            // restart its own target on each evaluation.
            if (fromAnyState && static_cast<int>(transition.to) == _state &&
                !transition.canTransitionToSelf) {
                continue;
            }
            if (!ConditionsHold(transition) ||
                (transition.hasExitTime && !ExitTimeReached(transition.exitTime, window))) {
                continue;
            }
            // Clears the triggers this transition tested and no others. Another transition waiting
            // for the same trigger finds it unset from now on.
            for (const AnimatorCondition& condition : transition.conditions) {
                if (_controller->Parameters()[condition.parameter].type == AnimatorParameterType::Trigger) {
                    _values[condition.parameter].flag = false;
                }
            }
            EnterState(transition.to, 0.0);
            return true;
        }
    }
    return false;
}

void Animator::ApplyPose() {
    const AnimatorState& state = _controller->States()[static_cast<std::size_t>(_state)];
    if (!state.clip) {
        return;
    }
    // Wraps by the clip's own length, not the state's duration. For a clip of 2 s, a state time of
    // 5 s gives 1 s when looping and 2 s when not. A length of 0 stays at time 0, since fmod by
    // zero gives NaN.
    const double length = static_cast<double>(state.clip->Length());
    double clipTime = 0.0;
    if (length > 0.0) {
        // A looping clip wraps; a finished one holds its last pose.
        clipTime = state.loop ? std::fmod(_stateTime, length) : std::min(_stateTime, length);
    }
    _binding.Apply(static_cast<std::size_t>(_state), static_cast<float>(clipTime));
}

} // namespace furnish
