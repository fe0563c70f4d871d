/*
 * Makes FireEvent callable from animations by its registered name; each call hands the event name
 * on to OnEventFired's subscribers.
 */
#include "game/gameplay/AnimationEventsReciever.h"

#include "engine/animation/AnimationBindingRegistry.h"

namespace furnish {

void AnimationEventsReciever::FireEvent(std::string eventName) {
    OnEventFired.Raise(std::move(eventName));
}

void AnimationEventsReciever::DescribeAnimatable(AnimatableType<AnimationEventsReciever>& type) {
    type.Operation("FireEvent", &AnimationEventsReciever::FireEvent);
}

} // namespace furnish
