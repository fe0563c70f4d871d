/*
 * Builds and searches the tables of a state machine. Parameters and states are stored in the order
 * added and referred to by index, while lookups compare the hash of a name; both must be added
 * before the transitions and default state that point at them. The building methods check their
 * input with asserts alone, so callers must hand over valid data.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationHash.h"

#include <cassert>

namespace furnish {

std::string_view AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    }
    // Reached only by a value outside the enum, since each named case returns.
    return "?";
}

AnimatorController::AnimatorController(std::string name) : _name(std::move(name)) {}

int AnimatorController::FindParameter(int id) const {
    for (std::size_t index = 0; index < _parameters.size(); ++index) {
        if (_parameters[index].id == id) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int AnimatorController::FindState(int id) const {
    for (std::size_t index = 0; index < _states.size(); ++index) {
        if (_states[index].id == id) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Compares hashes, not text, so two names with equal hashes would find the same state.
int AnimatorController::FindState(std::string_view name) const {
    return FindState(AnimationNameHash(name));
}

std::size_t AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                             float defaultValue) {
    // The hash is taken before the name is moved into the new entry.
    const int id = AnimationNameHash(name);
    assert(FindParameter(id) < 0 && "parameter names (and their hashes) must be unique");
    _parameters.push_back({std::move(name), id, type, defaultValue});
    return _parameters.size() - 1;
}

std::size_t AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                         float speed, bool loop) {
    const int id = AnimationNameHash(name);
    assert(FindState(id) < 0 && "state names (and their hashes) must be unique");
    assert(speed >= 0.0f);
    _states.push_back({std::move(name), id, std::move(clip), speed, loop});
    return _states.size() - 1;
}

void AnimatorController::AddTransition(AnimatorTransition transition) {
    assert(transition.to < _states.size());
    // ANY_STATE is -1, so it is accepted first; other negatives must fail before the cast to
    // size_t turns them into huge indices.
    assert(transition.from == AnimatorTransition::ANY_STATE ||
           (transition.from >= 0 && static_cast<std::size_t>(transition.from) < _states.size()));
    for ([[maybe_unused]] const AnimatorCondition& condition : transition.conditions) {
        assert(condition.parameter < _parameters.size());
    }
    _transitions.push_back(std::move(transition));
}

void AnimatorController::SetDefaultState(std::size_t state) {
    assert(state < _states.size());
    _defaultState = state;
}

} // namespace furnish
