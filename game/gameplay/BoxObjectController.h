#pragma once

// A cardboard box holding one item. A tap opens it: the opening animation
// plays, the item is created inside with its model hidden, and at the
// animation's "end" event the box hides and the item shows at the room's spawn
// point (at once when it is pressed before that). The item's first placement
// removes the box.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/pointer/IPointerHandler.h"
#include "engine/scene/Component.h"
#include "game/gameplay/InteriorInfo.h"

namespace furnish {

class AnimationEventsReciever;
class InteriorObjectController;
class SceneObject;
template <typename T>
class ComponentType;

class BoxObjectController : public Component, public IPointerHandler {
public:
    // Raised once, when the box's item is first placed in the room.
    Event<> OnItemPlaced;

    // Stores which item this box holds.
    void Initialize(InteriorInfo interiorInfo);
    // Starts the unpacking task directly, without the test a tap makes.
    void UnpackItem();
    // Handler of the item's OnPlaced.
    void ControllerOnOnPlaced();
    // The item taken out of this box, or null until the box is tapped.
    InteriorObjectController* ActiveObject() const;
    const InteriorInfo& Info() const { return _info; }

    void OnPointerClick(const PointerEventData& eventData) override;

    static void Describe(ComponentType<BoxObjectController>& type);

private:
    Task Unpack();

    Ref<InteriorObjectController> _activeObject;
    InteriorInfo _info;
    Ref<SceneObject> _objectParentTransform;
    Ref<AnimationEventsReciever> _eventsReciever;
    bool _isSpawned = false;
};

} // namespace furnish
