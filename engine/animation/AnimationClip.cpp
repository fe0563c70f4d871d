/*
 * Translates between content names and animated properties through one table searched in both
 * directions, and fills a clip while it is being built. Curves stay in the order they are added,
 * while events are placed by time as they arrive, so the list needs no separate sort.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace furnish {

namespace {
// Content names of the properties a curve can drive without a component.
constexpr std::array<std::pair<std::string_view, AnimatedProperty>, 10> PROPERTY_NAMES{{
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
    {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"active", AnimatedProperty::Active},
}};
} // namespace

// Matching is exact and case-sensitive, and the property is left untouched on failure.
// ComponentFloat has no row in the table, so no text yields it.
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& property) {
    for (const auto& [name, value] : PROPERTY_NAMES) {
        if (name == text) {
            property = value;
            return true;
        }
    }
    return false;
}

std::string_view AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& [name, value] : PROPERTY_NAMES) {
        if (value == property) {
            return name;
        }
    }
    return "component field";
}

AnimationClip::AnimationClip(std::string name, float length) : _name(std::move(name)), _length(length) {
    assert(length >= 0.0f);
}

void AnimationClip::AddCurve(AnimationClipCurve curve) {
    _curves.push_back(std::move(curve));
}

void AnimationClip::AddEvent(AnimationEvent event) {
    assert(event.time >= 0.0f && event.time <= _length);
    // The search finds the first later event, so equal times keep their order: with events at 0.2,
    // 0.5 and 0.9, a second 0.5 goes just before 0.9.
    const auto position = std::upper_bound(_events.begin(), _events.end(), event.time,
                                           [](float time, const AnimationEvent& e) { return time < e.time; });
    _events.insert(position, std::move(event));
}

} // namespace furnish
