#pragma once

// Relays the animation events of the object it sits on as a C++ event, so
// that a component elsewhere (the box) can wait for "end".

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <string>

namespace furnish {

template <typename T>
class ComponentType;
template <typename T>
class AnimatableType;

class AnimationEventsReciever : public Component {
public:
    // Raised with the name of every animation event fired at this object.
    Event<std::string> OnEventFired;

    // The target of the animation's events.
    void FireEvent(std::string eventName);

    static void DescribeAnimatable(AnimatableType<AnimationEventsReciever>& type);
};

} // namespace furnish
