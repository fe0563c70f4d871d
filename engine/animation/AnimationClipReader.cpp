/*
 * Builds a clip from JSON in one pass that stops at the first fault. File text goes through the
 * JSON parser into Read, which also serves values that are already parsed, and Read gathers curves
 * and events before it creates the clip, because the clip's length can depend on them. Helpers
 * report failure by returning false or null after leaving a message in the shared JSON reader, and
 * Parse turns that message into the Failure its caller sees. Component fields and operations are
 * looked up in the binding registry only to check them; the clip keeps their names.
 */
#include "engine/animation/AnimationClipReader.h"

#include "engine/animation/AnimationBindingRegistry.h"

#include <rapidjson/document.h>

#include <cmath>
#include <fmt/format.h>

namespace furnish {

Result<std::shared_ptr<const AnimationClip>>
AnimationClipReader::Parse(std::string_view text, const std::string& source, std::string name) {
    AnimationJsonReader reader(source);
    rapidjson::Document document;
    if (!reader.Parse(text, document)) {
        return Failure{reader.Error()};
    }
    std::shared_ptr<const AnimationClip> clip = Read(reader, document, std::move(name), "");
    // Read returns null only after a fault was recorded, so the reader has a message to pass on.
    if (!clip) {
        return Failure{reader.Error()};
    }
    return clip;
}

// The path does double duty: it prefixes the messages as the source, and the clip's name is cut
// out of it.
Result<std::shared_ptr<const AnimationClip>> AnimationClipReader::LoadFile(const std::string& path) {
    Result<std::string> text = AnimationJsonReader::ReadFile(path);
    if (!text) {
        return Failure{text.Error()};
    }
    return Parse(text.Value(), path, AnimationJsonReader::NameFromPath(path));
}

std::shared_ptr<const AnimationClip> AnimationClipReader::Read(AnimationJsonReader& reader,
                                                               const rapidjson::Value& value,
                                                               std::string name, const std::string& where) {
    // This has to come first, because the member lookups that follow may only be made on a JSON
    // object.
    if (!reader.ExpectObject(value, where, {"length", "curves", "events"})) {
        return nullptr;
    }
    std::vector<AnimationClipCurve> curves;
    std::vector<AnimationEvent> events;
    // Each element is read into a fresh local and kept only on success, so a half-filled curve
    // never reaches the list.
    const auto readCurve = [&](const rapidjson::Value& element, const std::string& path) {
        AnimationClipCurve curve;
        if (!ReadCurve(reader, element, path, curve)) {
            return false;
        }
        curves.push_back(std::move(curve));
        return true;
    };
    const auto readEvent = [&](const rapidjson::Value& element, const std::string& path) {
        AnimationEvent event;
        if (!ReadEvent(reader, element, path, event)) {
            return false;
        }
        events.push_back(std::move(event));
        return true;
    };
    // A missing list counts as an empty one, so a clip without curves or events is accepted. After
    // a faulty curve the events are not read.
    const bool read = reader.ForEachElement(value, "curves", where, Presence::Optional, readCurve) &&
                      reader.ForEachElement(value, "events", where, Presence::Optional, readEvent);
    if (!read) {
        return nullptr;
    }
    // Without a stated length the clip ends with its last key or event.
    double latest = 0.0;
    // With curves ending at 1.0 and 1.5 s and an event at 2.0 s, latest becomes 2.0. If there are
    // no curves or events it stays 0.
    for (const AnimationClipCurve& curve : curves) {
        latest = std::max(latest, static_cast<double>(curve.curve.EndTime()));
    }
    for (const AnimationEvent& event : events) {
        latest = std::max(latest, static_cast<double>(event.time));
    }
    // Number leaves its output alone when the member is absent, so the preset value becomes the
    // length of a clip that states none.
    double length = latest;
    if (!reader.Number(value, "length", where, length, Presence::Optional)) {
        return nullptr;
    }
    const std::string lengthPath = AnimationJsonReader::MemberPath(where, "length");
    if (!std::isfinite(length) || length < 0.0) {
        reader.Fail(lengthPath, "must be a number of seconds, 0 or more");
        return nullptr;
    }
    // Key and event times are kept as 32-bit floats, so the length is weighed at that precision
    // too: a length written as the last key's time (0.18) must not count as shorter than it.
    if (static_cast<float>(length) < static_cast<float>(latest)) {
        reader.Fail(lengthPath,
                    fmt::format("{} s is shorter than the latest key or event at {} s", length, latest));
        return nullptr;
    }
    // The clip can be created only now, since its length is fixed at construction and AddEvent
    // asserts that events lie within it. The check above guarantees that for every event gathered
    // here.
    auto clip = std::make_shared<AnimationClip>(std::move(name), static_cast<float>(length));
    for (AnimationClipCurve& curve : curves) {
        clip->AddCurve(std::move(curve));
    }
    for (AnimationEvent& event : events) {
        clip->AddEvent(std::move(event));
    }
    return clip;
}

// Fills the curve step by step, so after a false return it may be partly written and must be
// dropped.
bool AnimationClipReader::ReadCurve(AnimationJsonReader& reader, const rapidjson::Value& value,
                                    const std::string& where, AnimationClipCurve& curve) {
    if (!reader.ExpectObject(value, where,
                             {"path", "property", "component", "field", "interpolation", "keys"})) {
        return false;
    }
    std::string property;
    // This default survives when the content gives no interpolation.
    std::string interpolation = "linear";
    if (!reader.String(value, "path", where, curve.path, Presence::Optional) ||
        !reader.String(value, "property", where, property, Presence::Optional) ||
        !reader.String(value, "component", where, curve.componentType, Presence::Optional) ||
        !reader.String(value, "field", where, curve.field, Presence::Optional) ||
        !reader.String(value, "interpolation", where, interpolation, Presence::Optional)) {
        return false;
    }
    const bool drivesComponent = !curve.componentType.empty() || !curve.field.empty();
    // Both sides are equal when the curve names both kinds of target or neither: 'active' with a
    // component gives true == true, and an empty element gives false == false. An empty string
    // counts as not given. A component without a field passes here and is left to the lookups
    // below.
    if (drivesComponent == !property.empty()) {
        reader.Fail(where, "needs either a 'property' or a 'component' with a 'field'");
        return false;
    }
    if (drivesComponent) {
        curve.property = AnimatedProperty::ComponentFloat;
        // The type must be found before the field, because field names are looked up within one
        // type. The entry is used only for these checks and is not stored in the curve.
        const AnimatableTypeEntry* type = AnimationBindingRegistry::FindType(curve.componentType);
        if (!type) {
            reader.Fail(
                AnimationJsonReader::MemberPath(where, "component"),
                fmt::format("'{}' is not a registered animatable component type", curve.componentType));
            return false;
        }
        if (!type->FindFloat(curve.field)) {
            reader.Fail(AnimationJsonReader::MemberPath(where, "field"),
                        fmt::format("component type '{}' has no animatable float '{}'", curve.componentType,
                                    curve.field));
            return false;
        }
    } else if (!ParseAnimatedProperty(property, curve.property)) {
        reader.Fail(AnimationJsonReader::MemberPath(where, "property"),
                    fmt::format("unknown property '{}' (localPosition.x/y/z, localEulerAngles.x/y/z, "
                                "localScale.x/y/z or active)",
                                property));
        return false;
    }
    // The text is checked even for the active flag, whose mode is replaced afterwards, so a
    // misspelled mode is reported for every property.
    CurveInterpolation mode = CurveInterpolation::Linear;
    if (interpolation == "step") {
        mode = CurveInterpolation::Step;
    } else if (interpolation != "linear") {
        reader.Fail(AnimationJsonReader::MemberPath(where, "interpolation"),
                    fmt::format("'{}' is neither 'linear' nor 'step'", interpolation));
        return false;
    }
    // An on/off flag has no in-between.
    if (curve.property == AnimatedProperty::Active) {
        // With linear keys of 0 at 0 s and 1 at 1 s, the value would reach 0.5 and switch the
        // object on halfway. Stepping holds 0 until the second key.
        mode = CurveInterpolation::Step;
    }
    const rapidjson::Value* keys = reader.Array(value, "keys", where, Presence::Required);
    std::vector<Keyframe> keyframes;
    // A null list already has its fault recorded, whether it was missing or not an array, so both
    // failures leave the same way.
    if (!keys || !ReadKeys(reader, *keys, AnimationJsonReader::MemberPath(where, "keys"), keyframes)) {
        return false;
    }
    curve.curve = AnimationCurve(std::move(keyframes), mode);
    return true;
}

// Appends to a list that must start out empty, since its last entry is taken as the previous key.
// Success means the times are in the order the AnimationCurve constructor asserts.
bool AnimationClipReader::ReadKeys(AnimationJsonReader& reader, const rapidjson::Value& keys,
                                   const std::string& where, std::vector<Keyframe>& out) {
    // A curve without keys samples as 0, which would drive the property to 0 instead of leaving it
    // alone.
    if (keys.Empty()) {
        reader.Fail(where, "needs at least one key");
        return false;
    }
    for (rapidjson::SizeType index = 0; index < keys.Size(); ++index) {
        const rapidjson::Value& key = keys[index];
        const std::string keyPath = AnimationJsonReader::ElementPath(where, index);
        // The order of the tests matters: the elements may be indexed only once the value is known
        // to be an array of two.
        if (!key.IsArray() || key.Size() != 2 || !key[0].IsNumber() || !key[1].IsNumber()) {
            reader.Fail(keyPath, "must be a pair [time, value] of numbers");
            return false;
        }
        const double time = key[0].GetDouble();
        const double value = key[1].GetDouble();
        if (!std::isfinite(time) || time < 0.0 || !std::isfinite(value)) {
            reader.Fail(keyPath, "needs a time of 0 or more and a finite value");
            return false;
        }
        // Both times are compared as floats. Unrounded, a second key at 0.1 would seem earlier
        // than the stored 0.1, which as a float is slightly larger, and the pair would be refused.
        // Equal times pass because they form a jump.
        if (!out.empty() && static_cast<float>(time) < out.back().time) {
            reader.Fail(keyPath,
                        fmt::format("time {} comes before the previous key's {}", time, out.back().time));
            return false;
        }
        out.push_back({static_cast<float>(time), static_cast<float>(value)});
    }
    return true;
}

// Checks the event by itself; whether it fits within the clip's length is settled in Read, once
// all times are known.
bool AnimationClipReader::ReadEvent(AnimationJsonReader& reader, const rapidjson::Value& value,
                                    const std::string& where, AnimationEvent& event) {
    double time = 0.0;
    if (!reader.ExpectObject(value, where, {"time", "operation", "argument"}) ||
        !reader.Number(value, "time", where, time, Presence::Required) ||
        !reader.String(value, "operation", where, event.operation, Presence::Required) ||
        !reader.String(value, "argument", where, event.argument, Presence::Optional)) {
        return false;
    }
    if (!std::isfinite(time) || time < 0.0) {
        reader.Fail(AnimationJsonReader::MemberPath(where, "time"), "must be a number of seconds, 0 or more");
        return false;
    }
    // The clip does not know which object will play it, so this only proves that some registered
    // type offers the operation. The animated object may still have no component with it.
    if (!AnimationBindingRegistry::HasOperation(event.operation)) {
        reader.Fail(
            AnimationJsonReader::MemberPath(where, "operation"),
            fmt::format("no registered animatable component type has an operation '{}'", event.operation));
        return false;
    }
    event.time = static_cast<float>(time);
    return true;
}

} // namespace furnish
