#pragma once

// The state machine an animator runs: typed parameters with defaults, states
// that each play a clip, and transitions between them guarded by conditions
// on the parameters and an optional exit time. A controller is an immutable
// asset once built; animators share it and keep their own parameter values.

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

// The content name of a parameter type ("bool", "trigger", "float", "int").
std::string_view AnimatorParameterTypeName(AnimatorParameterType type);

// A named input of the state machine with its starting value.
struct AnimatorParameter {
    std::string name;
    int id = 0; // AnimationNameHash(name)
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f; // bools and triggers: 0 or 1; ints: a whole number
};

// What a condition asks of its parameter.
enum class AnimatorConditionMode {
    If,       // bool true, or trigger set
    IfNot,    // bool false
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int other than the threshold
};

struct AnimatorCondition {
    std::size_t parameter = 0; // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

// A state plays one clip (or none: an empty state lasts one second).
struct AnimatorState {
    std::string name;
    int id = 0; // AnimationNameHash(name)
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;

    // Seconds one pass through the state takes at speed 1.
    float Duration() const { return clip && clip->Length() > 0.0f ? clip->Length() : 1.0f; }
};

// A move from one state (or from any state) to another.
struct AnimatorTransition {
    static constexpr int ANY_STATE = -1;

    int from = ANY_STATE; // state index, or ANY_STATE
    std::size_t to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 0.0f; // normalised time of the source state
    // Kept so blended switches can come later; every switch is immediate today.
    float duration = 0.0f;
    // For transitions from any state: whether the transition may restart the state it leads to.
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name);

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    // Transitions in the order they are tested.
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    std::size_t DefaultState() const { return _defaultState; }

    // Index of the parameter with this id, or -1.
    int FindParameter(int id) const;
    // Index of the state with this id, or -1.
    int FindState(int id) const;
    // Index of the state with this name, or -1.
    int FindState(std::string_view name) const;

    // Building, used by the content reader and by code that makes controllers.
    std::size_t AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    std::size_t AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f,
                         bool loop = false);
    void AddTransition(AnimatorTransition transition);
    void SetDefaultState(std::size_t state);

private:
    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::size_t _defaultState = 0;
};

} // namespace furnish
