#pragma once

// The component that runs an animator controller on its scene object. It owns
// the parameter values, the current state and its time, and the binding of the
// controller's clips to the object's hierarchy. Every frame, in the engine's
// animation phase, it advances the state, fires the clip events the time
// passed, takes at most one transition and writes the pose.
//
// Switching the component off freezes it where it is and switching it on again
// continues; deactivating its object forgets the state and the parameters, so
// the next activation starts again from the default state, like a fresh one.

#include "engine/animation/AnimationHash.h"
#include "engine/animation/AnimatorBinding.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/content/AssetRef.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace furnish {

template <typename T>
class ComponentType;

// What the animator is playing.
struct AnimatorStateInfo {
    std::string_view name;       // the state's name (valid while the controller lives); empty without one
    int nameHash = 0;            // AnimationNameHash(name)
    float normalizedTime = 0.0f; // passes through the state; its whole part counts finished loops
    float length = 0.0f;         // seconds of one pass at speed 1
    bool loop = false;

    // True when the state has this name.
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator final : public Component {
public:
    // Content fields: "controller" (an animator controller asset) and "speed".
    static void Describe(ComponentType<Animator>& type);

    // The id under which a parameter or state name is known.
    static constexpr int StringToHash(std::string_view name) { return AnimationNameHash(name); }

    // Gives the animator a controller (or none): parameters take their defaults, the
    // default state starts at the next evaluation and the clips bind afresh.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // The controller being played, or null.
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // Parameters, by name or by id. A missing parameter or one of another type is
    // logged once as a warning; getters then answer false or 0.
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) const { return GetBool(id, {}); }
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
    void ResetTrigger(int id) { ResetTrigger(id, {}); }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) const { return GetFloat(id, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) const { return GetInteger(id, {}); }
    // True when the controller has a parameter with this id.
    bool HasParameter(int id) const;

    // Switches to the state now, at a normalised time; its events at that time fire
    // at the next evaluation. An unknown state is logged and ignored.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // The state playing, or the default state when playback has not started yet.
    AnimatorStateInfo CurrentStateInfo() const;

    // Resolves the clips' paths again, after children of the object were replaced or moved.
    void Rebind();

    // A multiple of game time for this animator; 0 holds it.
    float Speed() const { return _speed; }
    void SetSpeed(float speed);

    // Runs one step of playback; the animation phase calls it with the frame's scaled delta time.
    void Evaluate(float deltaTime);

protected:
    void OnInitialise() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    // Seconds of state time an evaluation covers: (from, to], or [from, to] right after entry.
    struct PlaybackWindow {
        double from = 0.0;
        double to = 0.0;
        bool includesFrom = false;
        bool Contains(double time) const { return (includesFrom ? time >= from : time > from) && time <= to; }
    };
    struct ParameterValue {
        bool flag = false;
        float number = 0.0f;
        int integer = 0;
    };

    void SetBool(int id, bool value, std::string_view name);
    bool GetBool(int id, std::string_view name) const;
    void SetTrigger(int id, std::string_view name);
    void ResetTrigger(int id, std::string_view name);
    void SetFloat(int id, float value, std::string_view name);
    float GetFloat(int id, std::string_view name) const;
    void SetInteger(int id, int value, std::string_view name);
    int GetInteger(int id, std::string_view name) const;
    // The index of a parameter of the expected type, or -1 after a warning.
    int FindParameter(int id, std::string_view name, AnimatorParameterType expected,
                      const char* operation) const;
    // The value of a parameter of the expected type, or null after a warning.
    ParameterValue* Slot(int id, std::string_view name, AnimatorParameterType expected,
                         const char* operation);
    const ParameterValue* Slot(int id, std::string_view name, AnimatorParameterType expected,
                               const char* operation) const;

    void EvaluateFrame();
    void ResetParameters();
    void Restart();
    void EnterState(std::size_t state, double time);
    // Each of these returns false when an event handler switched the animator off,
    // destroyed it or changed its state; the evaluation then stops.
    bool FireEvents(const PlaybackWindow& window);
    bool DispatchEvent(const AnimationEvent& event, const AnimationClip& clip, std::size_t eventIndex);
    bool StillPlaying(const Ref<Animator>& self, std::uint32_t epoch) const;
    bool TakeTransition(const PlaybackWindow& window);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool ExitTimeReached(float exitTime, const PlaybackWindow& window) const;
    void ApplyPose();
    // True the first time a key is seen, so each fault is logged once per animator.
    bool FirstWarning(const void* subject, std::int64_t detail) const;

    AssetRef<AnimatorControllerAsset> _controllerAsset; // set by content; taken at initialisation
    std::shared_ptr<const AnimatorController> _controller;
    std::vector<ParameterValue> _values;
    AnimatorBinding _binding;
    bool _bindingDirty = true;
    int _state = -1; // index of the current state; -1 until playback starts
    double _stateTime = 0.0;
    bool _entryPending = false;
    std::uint32_t _stateEpoch = 0; // bumped on every state change and restart
    float _speed = 1.0f;
    bool _registered = false;
    mutable std::vector<std::pair<const void*, std::int64_t>> _warned;
};

} // namespace furnish
