/*
 * Reads an animator controller from JSON and hands it out as const, or returns a failure with the
 * reader's error. Parse goes through the file's own clips, parameters, states, default state and
 * transitions in that order, because later sections name things from earlier ones and those names
 * are turned into indices on the spot. One AnimationJsonReader is passed through the steps: a
 * helper that fails records its error there and returns false, and Parse stops at the first false.
 */
#include "engine/animation/AnimatorControllerReader.h"

#include "engine/animation/AnimationClipReader.h"
#include "engine/animation/AnimationHash.h"
#include "engine/animation/AnimationJsonReader.h"

#include <rapidjson/document.h>

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <utility>

namespace furnish {

namespace {
// The source name of transitions that may leave whatever state is playing.
constexpr std::string_view ANY_STATE_NAME = "any";

std::string MemberPath(const std::string& where, std::string_view name) {
    return AnimationJsonReader::MemberPath(where, name);
}
// Infinity would pass the comparison alone, so finiteness is tested as well; 0 is accepted.
bool IsNonNegative(double value) {
    return std::isfinite(value) && value >= 0.0;
}
// Matches against AnimatorParameterTypeName, so each content name is spelled in one place; a new
// type must also join this list. On no match the caller's type is left as it was.
bool ParseParameterType(std::string_view text, AnimatorParameterType& type) {
    for (const AnimatorParameterType candidate : {AnimatorParameterType::Bool, AnimatorParameterType::Trigger,
                                                  AnimatorParameterType::Float, AnimatorParameterType::Int}) {
        if (AnimatorParameterTypeName(candidate) == text) {
            type = candidate;
            return true;
        }
    }
    return false;
}
// The member names a condition uses for its test, with the mode each one means.
constexpr std::array<std::pair<std::string_view, AnimatorConditionMode>, 4> NUMBER_TESTS{{
    {"greater", AnimatorConditionMode::Greater},
    {"less", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},
    {"notEquals", AnimatorConditionMode::NotEqual},
}};
} // namespace

// The controller's name comes from the caller, not from the text. A failure at any step drops the
// half-built controller, so callers get a complete one or none.
Result<std::shared_ptr<const AnimatorController>>
AnimatorControllerReader::Parse(std::string_view text, const std::string& source, std::string name,
                                const AnimationClipLookup& clips) {
    AnimationJsonReader reader(source);
    rapidjson::Document document;
    if (!reader.Parse(text, document) ||
        !reader.ExpectObject(document, "",
                             {"parameters", "clips", "states", "defaultState", "transitions"})) {
        return Failure{reader.Error()};
    }
    auto controller = std::make_shared<AnimatorController>(std::move(name));

    // Clips held in the file come first; the caller's lookup serves the rest.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> inlineClips;
    if (const rapidjson::Value* list = reader.Object(document, "clips", "", Presence::Optional)) {
        for (auto member = list->MemberBegin(); member != list->MemberEnd(); ++member) {
            // The length is passed because a JSON string may hold a null character, at which the
            // pointer alone would end the name.
            std::string clipName(member->name.GetString(), member->name.GetStringLength());
            auto clip =
                AnimationClipReader::Read(reader, member->value, clipName, MemberPath("clips", clipName));
            if (!clip) {
                return Failure{reader.Error()};
            }
            inlineClips.emplace(std::move(clipName), std::move(clip));
        }
    }
    // Captures by reference, which holds because the lookup is used only within this call. An
    // inline clip hides a loaded one of the same name; with no caller lookup an unknown name gives
    // null, and ReadState reports it.
    const AnimationClipLookup lookup =
        [&](std::string_view clipName) -> std::shared_ptr<const AnimationClip> {
        const auto found = inlineClips.find(clipName);
        if (found != inlineClips.end()) {
            return found->second;
        }
        return clips ? clips(clipName) : nullptr;
    };

    AnimatorController& built = *controller;
    // The && chain stops at the first section that fails, so no later section runs on a half-read
    // controller. A transition from "Idle" to "Walk", for example, needs both states already added
    // for FindState to give their indices.
    const bool read = reader.ForEachElement(document, "parameters", "", Presence::Optional,
                                            [&](const rapidjson::Value& element, const std::string& path) {
                                                return ReadParameter(reader, element, path, built);
                                            }) &&
                      reader.ForEachElement(document, "states", "", Presence::Required,
                                            [&](const rapidjson::Value& element, const std::string& path) {
                                                return ReadState(reader, element, path, lookup, built);
                                            }) &&
                      ReadDefaultState(reader, document, built) &&
                      reader.ForEachElement(document, "transitions", "", Presence::Optional,
                                            [&](const rapidjson::Value& element, const std::string& path) {
                                                return ReadTransition(reader, element, path, built);
                                            });
    if (!read) {
        return Failure{reader.Error()};
    }
    return std::shared_ptr<const AnimatorController>(std::move(controller));
}

Result<std::shared_ptr<const AnimatorController>>
AnimatorControllerReader::LoadFile(const std::string& path, const AnimationClipLookup& clips) {
    Result<std::string> text = AnimationJsonReader::ReadFile(path);
    if (!text) {
        return Failure{text.Error()};
    }
    return Parse(text.Value(), path, AnimationJsonReader::NameFromPath(path), clips);
}

// Checks what AddParameter asserts, so bad content ends in an error message and not in a failed
// assertion.
bool AnimatorControllerReader::ReadParameter(AnimationJsonReader& reader, const rapidjson::Value& value,
                                             const std::string& where, AnimatorController& controller) {
    std::string name;
    std::string typeName;
    if (!reader.ExpectObject(value, where, {"name", "type", "default"}) ||
        !reader.String(value, "name", where, name, Presence::Required) ||
        !reader.String(value, "type", where, typeName, Presence::Required)) {
        return false;
    }
    AnimatorParameterType type = AnimatorParameterType::Bool;
    if (!ParseParameterType(typeName, type)) {
        reader.Fail(MemberPath(where, "type"),
                    fmt::format("'{}' is not one of bool, trigger, float, int", typeName));
        return false;
    }
    // The search is by hash, so a different name with the same hash is refused too: later lookups
    // could not tell the two apart.
    if (name.empty() || controller.FindParameter(AnimationNameHash(name)) >= 0) {
        reader.Fail(MemberPath(where, "name"),
                    fmt::format("'{}' is empty or repeats an earlier parameter's name or id", name));
        return false;
    }
    double defaultValue = 0.0;
    const std::string defaultPath = MemberPath(where, "default");
    // Presence is noted apart from the value, because a default of 0 and a missing default both
    // leave 0 in defaultValue.
    const bool hasDefault = value.HasMember("default");
    if (type == AnimatorParameterType::Trigger && hasDefault) {
        reader.Fail(defaultPath, "a trigger starts unset and takes no default");
        return false;
    }
    // Bool defaults become 1 or 0 in the float field that all types share; a missing one stays
    // false.
    if (type == AnimatorParameterType::Bool) {
        bool flag = false;
        if (!reader.Bool(value, "default", where, flag, Presence::Optional)) {
            return false;
        }
        defaultValue = flag ? 1.0 : 0.0;
    } else if (hasDefault) {
        if (!reader.Number(value, "default", where, defaultValue, Presence::Required)) {
            return false;
        }
        // For an int, 2.5 fails because trunc gives 2, while 3.0 equals its truncation and passes.
        // Infinity also equals its truncation, so it needs the separate finite test.
        if (!std::isfinite(defaultValue) ||
            (type == AnimatorParameterType::Int && defaultValue != std::trunc(defaultValue))) {
            reader.Fail(defaultPath, fmt::format("must be a finite {}", typeName));
            return false;
        }
    }
    controller.AddParameter(std::move(name), type, static_cast<float>(defaultValue));
    return true;
}

bool AnimatorControllerReader::ReadState(AnimationJsonReader& reader, const rapidjson::Value& value,
                                         const std::string& where, const AnimationClipLookup& clips,
                                         AnimatorController& controller) {
    std::string name;
    std::string clipName;
    double speed = 1.0;
    bool loop = false;
    if (!reader.ExpectObject(value, where, {"name", "clip", "speed", "loop"}) ||
        !reader.String(value, "name", where, name, Presence::Required) ||
        !reader.String(value, "clip", where, clipName, Presence::Optional) ||
        !reader.Number(value, "speed", where, speed, Presence::Optional) ||
        !reader.Bool(value, "loop", where, loop, Presence::Optional)) {
        return false;
    }
    // "any" is reserved because ReadTransition takes it as the any-state source, so a state of
    // that name could never be a source itself.
    if (name.empty() || name == ANY_STATE_NAME || controller.FindState(name) >= 0) {
        reader.Fail(MemberPath(where, "name"),
                    fmt::format("'{}' is empty, reserved or repeats an earlier state's name or id", name));
        return false;
    }
    // Zero speed is accepted; a negative one is stopped here, before it would trip the assert in
    // AddState.
    if (!IsNonNegative(speed)) {
        reader.Fail(MemberPath(where, "speed"), "must be a number, 0 or more");
        return false;
    }
    std::shared_ptr<const AnimationClip> clip;
    // A missing or empty clip name makes a state without a clip, whose Duration is one second. A
    // name that is given must resolve, or the whole file is refused.
    if (!clipName.empty()) {
        clip = clips(clipName);
        if (!clip) {
            reader.Fail(MemberPath(where, "clip"),
                        fmt::format("no clip named '{}' in this file or among the loaded clips", clipName));
            return false;
        }
    }
    controller.AddState(std::move(name), std::move(clip), static_cast<float>(speed), loop);
    return true;
}

// Runs between the states and the transitions. Without "defaultState" the controller keeps index
// 0, the first state in the file.
bool AnimatorControllerReader::ReadDefaultState(AnimationJsonReader& reader, const rapidjson::Value& root,
                                                AnimatorController& controller) {
    // Index 0 is the starting default, so an empty list would leave it pointing at nothing.
    if (controller.States().empty()) {
        reader.Fail("states", "needs at least one state");
        return false;
    }
    std::string defaultState;
    if (!reader.String(root, "defaultState", "", defaultState, Presence::Optional)) {
        return false;
    }
    if (!defaultState.empty()) {
        const int index = controller.FindState(defaultState);
        if (index < 0) {
            reader.Fail("defaultState", fmt::format("no state named '{}'", defaultState));
            return false;
        }
        controller.SetDefaultState(static_cast<std::size_t>(index));
    }
    return true;
}

// Resolves both ends to indices and collects the conditions in a local transition, which joins the
// controller only once all checks have passed.
bool AnimatorControllerReader::ReadTransition(AnimationJsonReader& reader, const rapidjson::Value& value,
                                              const std::string& where, AnimatorController& controller) {
    std::string from;
    std::string to;
    // This starting value never reaches the transition: exitTime is used only when the member is
    // present.
    double exitTime = -1.0;
    double duration = 0.0;
    AnimatorTransition transition;
    if (!reader.ExpectObject(value, where,
                             {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}) ||
        !reader.String(value, "from", where, from, Presence::Required) ||
        !reader.String(value, "to", where, to, Presence::Required) ||
        !reader.Number(value, "exitTime", where, exitTime, Presence::Optional) ||
        !reader.Number(value, "duration", where, duration, Presence::Optional) ||
        !reader.Bool(value, "canTransitionToSelf", where, transition.canTransitionToSelf,
                     Presence::Optional)) {
        return false;
    }
    if (from == ANY_STATE_NAME) {
        transition.from = AnimatorTransition::ANY_STATE;
    } else {
        transition.from = controller.FindState(from);
        if (transition.from < 0) {
            reader.Fail(MemberPath(where, "from"), fmt::format("no state named '{}'", from));
            return false;
        }
        // Presence alone is refused, so even false is an error with a named source. A named state
        // may still list itself as "to".
        if (value.HasMember("canTransitionToSelf")) {
            reader.Fail(MemberPath(where, "canTransitionToSelf"), "only transitions from 'any' take it");
            return false;
        }
    }
    const int target = controller.FindState(to);
    if (target < 0) {
        reader.Fail(MemberPath(where, "to"), fmt::format("no state named '{}'", to));
        return false;
    }
    transition.to = static_cast<std::size_t>(target);
    // Tests presence, not value, so "exitTime": 0 sets hasExitTime and satisfies the check below
    // that asks for a condition or an exit time.
    if (value.HasMember("exitTime")) {
        if (!IsNonNegative(exitTime)) {
            reader.Fail(MemberPath(where, "exitTime"), "must be a normalised time, 0 or more");
            return false;
        }
        transition.hasExitTime = true;
        transition.exitTime = static_cast<float>(exitTime);
    }
    if (!IsNonNegative(duration)) {
        reader.Fail(MemberPath(where, "duration"), "must be a number of seconds, 0 or more");
        return false;
    }
    transition.duration = static_cast<float>(duration);
    const bool conditionsRead =
        reader.ForEachElement(value, "conditions", where, Presence::Optional,
                              [&](const rapidjson::Value& element, const std::string& path) {
                                  AnimatorCondition condition;
                                  if (!ReadCondition(reader, element, path, controller, condition)) {
                                      return false;
                                  }
                                  transition.conditions.push_back(condition);
                                  return true;
                              });
    if (!conditionsRead) {
        return false;
    }
    // A transition that always holds would be taken on every evaluation.
    if (transition.conditions.empty() && !transition.hasExitTime) {
        reader.Fail(where, "needs a condition or an exit time");
        return false;
    }
    // Transitions are appended, so their order in the file is the order in which they are tested.
    controller.AddTransition(std::move(transition));
    return true;
}

// Fills in the parameter index, the mode and, for numbers, the threshold. The parameter's type
// decides which test is allowed: none for a trigger, "is" for a bool, one comparison for a float
// or int.
bool AnimatorControllerReader::ReadCondition(AnimationJsonReader& reader, const rapidjson::Value& value,
                                             const std::string& where, const AnimatorController& controller,
                                             AnimatorCondition& condition) {
    std::string name;
    if (!reader.ExpectObject(value, where, {"parameter", "is", "greater", "less", "equals", "notEquals"}) ||
        !reader.String(value, "parameter", where, name, Presence::Required)) {
        return false;
    }
    const int parameter = controller.FindParameter(AnimationNameHash(name));
    if (parameter < 0) {
        reader.Fail(MemberPath(where, "parameter"), fmt::format("no parameter named '{}'", name));
        return false;
    }
    condition.parameter = static_cast<std::size_t>(parameter);
    const AnimatorParameterType type = controller.Parameters()[condition.parameter].type;
    // The member taken off is "parameter", which was required above, so the unsigned count cannot
    // wrap: an object with "parameter" and "less" counts 2 and leaves 1 test.
    const std::size_t tests = value.MemberCount() - 1;
    const std::string_view typeName = AnimatorParameterTypeName(type);
    if (type == AnimatorParameterType::Trigger) {
        if (tests != 0) {
            reader.Fail(where,
                        fmt::format("trigger '{}' is tested for being set and takes no comparison", name));
            return false;
        }
        condition.mode = AnimatorConditionMode::If;
        return true;
    }
    // A range takes two conditions on the same parameter, such as greater 1 and less 5, since all
    // conditions of a transition must hold.
    if (tests != 1) {
        reader.Fail(where, fmt::format("{} '{}' needs exactly one test", typeName, name));
        return false;
    }
    if (type == AnimatorParameterType::Bool) {
        bool expected = false;
        if (!value.HasMember("is")) {
            reader.Fail(where, fmt::format("bool '{}' is tested with \"is\": true or false", name));
            return false;
        }
        if (!reader.Bool(value, "is", where, expected, Presence::Required)) {
            return false;
        }
        condition.mode = expected ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
        return true;
    }
    // Exactly one test is present, so the first name found settles the condition and ends the
    // loop.
    for (const auto& [testName, mode] : NUMBER_TESTS) {
        // The view is passed as pointer and length, without copying the text or relying on a
        // terminating null.
        if (!value.HasMember(rapidjson::Value::StringRefType(
                testName.data(), static_cast<rapidjson::SizeType>(testName.size())))) {
            continue;
        }
        // Equality is kept to ints, as a float that changes gradually seldom hits a threshold
        // exactly.
        const bool equality =
            mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
        if (equality && type != AnimatorParameterType::Int) {
            reader.Fail(MemberPath(where, testName),
                        fmt::format("float '{}' takes only greater or less", name));
            return false;
        }
        double threshold = 0.0;
        if (!reader.Number(value, testName, where, threshold, Presence::Required)) {
            return false;
        }
        if (!std::isfinite(threshold)) {
            reader.Fail(MemberPath(where, testName), "must be finite");
            return false;
        }
        condition.mode = mode;
        condition.threshold = static_cast<float>(threshold);
        return true;
    }
    // Reached when the one test is not a number test, as with "is": true on a float or int.
    reader.Fail(where, fmt::format("{} '{}' is tested with greater, less{}", typeName, name,
                                   type == AnimatorParameterType::Int ? ", equals or notEquals" : ""));
    return false;
}

} // namespace furnish
