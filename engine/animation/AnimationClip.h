#pragma once

// A clip: a length in seconds, curves that move properties of the animated
// object or of its descendants, and events that call a named operation on the
// animated object's components at a moment of the clip. Clips are immutable
// once built and shared between every animator that plays them.

#include "engine/animation/AnimationCurve.h"

#include <string>
#include <string_view>
#include <vector>

namespace furnish {

// Which property a curve drives. The transform properties come in x, y, z triples.
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Active,         // the object's own active flag: on while the value is 0.5 or more
    ComponentFloat, // a float field registered as animatable on a component type
};

// The property named by the content text ("localPosition.x", "active"); false if unknown.
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& property);
// The content text of a transform or active property.
std::string_view AnimatedPropertyName(AnimatedProperty property);

// A curve together with what it drives.
struct AnimationClipCurve {
    std::string path;          // '/'-separated names below the animated object; empty for itself
    AnimatedProperty property; // what is driven
    std::string componentType; // for ComponentFloat: the registered component type name
    std::string field;         // for ComponentFloat: the animatable field of that type
    AnimationCurve curve;
};

// A call made when playback passes a moment of the clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string operation; // the operation's registered name
    std::string argument;  // text handed to the operation
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name, float length);

    const std::string& Name() const { return _name; }
    // Seconds of one pass through the clip.
    float Length() const { return _length; }
    const std::vector<AnimationClipCurve>& Curves() const { return _curves; }
    // Sorted by time; events that share a time keep the order they were added in.
    const std::vector<AnimationEvent>& Events() const { return _events; }

    void AddCurve(AnimationClipCurve curve);
    void AddEvent(AnimationEvent event);

private:
    std::string _name;
    float _length;
    std::vector<AnimationClipCurve> _curves;
    std::vector<AnimationEvent> _events;
};

} // namespace furnish
