/*
 * Collects pointer events as they arrive and delivers them to scene objects once per frame, in
 * arrival order. The Queue methods only store; DispatchQueued, registered on the engine's Input
 * phase, hands each event to Press, Move or Release with the record of its pointer id. Press picks
 * a target, the nearest object with an active handler at or above what was hit, and drags and the
 * release go to that same target wherever the pointer has moved. Each pointer id has its own
 * record, so several fingers can press independently.
 */
#include "engine/input/PointerInput.h"

#include "engine/core/Log.h"
#include "engine/input/IScenePicker.h"
#include "engine/pointer/IPointerHandler.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRaycaster.h"

#include <algorithm>

namespace furnish {

namespace {
// These are starting capacities, not limits; the vectors still grow past them.
constexpr std::size_t RESERVED_EVENTS = 64;
constexpr std::size_t RESERVED_POINTERS = 4;

// The cast yields null for a null component or one that is not a handler, and the && then stops
// before the component is touched. Disabled components and those queued for destruction count as
// having no handler.
IPointerHandler* ActiveHandler(Component* component) {
    auto* handler = dynamic_cast<IPointerHandler*>(component);
    return handler && component->IsActiveAndEnabled() && !component->IsDestroyQueued() ? handler : nullptr;
}

bool HasActiveHandler(const SceneObject& object) {
    for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
        if (ActiveHandler(object.ComponentAt(index))) {
            return true;
        }
    }
    return false;
}

// The object itself or its nearest ancestor that has an active pointer handler.
SceneObject* HandlerObject(SceneObject* object) {
    for (; object; object = object->Parent()) {
        // An object whose handlers are all disabled is passed over, so the press climbs to the
        // next ancestor that can take it.
        if (!object->IsDestroyQueued() && HasActiveHandler(*object)) {
            return object;
        }
    }
    return nullptr;
}

// Calls the operation on every active handler of the object. Components are read by index
// each step, because a handler may add components to its own object.
template <typename Operation>
void Send(SceneObject* object, const PointerEventData& eventData, Operation operation) {
    if (!object || object->IsDestroyQueued()) {
        return;
    }
    for (std::size_t index = 0; index < object->ComponentCount(); ++index) {
        // Activity is checked again at each step, so a handler disabled by an earlier one in the
        // same round is not called.
        if (IPointerHandler* handler = ActiveHandler(object->ComponentAt(index))) {
            (handler->*operation)(eventData);
        }
    }
}
} // namespace

// The phase is given this object's address, so the object must stay where it is, and the engine
// must outlive it because the destructor unregisters there.
PointerInput::PointerInput(Engine& engine) : _engine(engine) {
    _queued.reserve(RESERVED_EVENTS);
    _dispatching.reserve(RESERVED_EVENTS);
    _pointers.reserve(RESERVED_POINTERS);
    _engine.Phase(FramePhase::Input).Add(this, &PointerInput::DispatchQueued);
}

PointerInput::~PointerInput() {
    _engine.Phase(FramePhase::Input).Remove(this, &PointerInput::DispatchQueued);
}

void PointerInput::QueuePress(Vec2 position, int pointerId) {
    _queued.push_back({Kind::Press, pointerId, position});
}

void PointerInput::QueueMove(Vec2 position, int pointerId) {
    _queued.push_back({Kind::Move, pointerId, position});
}

void PointerInput::QueueRelease(Vec2 position, int pointerId) {
    _queued.push_back({Kind::Release, pointerId, position});
}

void PointerInput::DispatchQueued() {
    // Events queued by a handler wait for the next frame, like any input that arrives mid-frame.
    _dispatching.swap(_queued);
    // Handlers that queue input append to _queued, so the vector being iterated does not change.
    // Both buffers keep their capacity across the swap and clear.
    for (const Queued& event : _dispatching) {
        Pointer& pointer = PointerFor(event.pointerId);
        switch (event.kind) {
        case Kind::Press:
            Press(pointer, event.position);
            break;
        case Kind::Move:
            Move(pointer, event.position);
            break;
        case Kind::Release:
            Release(pointer, event.position);
            break;
        }
    }
    _dispatching.clear();
}

bool PointerInput::IsPressed(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->pressed;
}

// Null during OnPointerUp and OnPointerClick, because Release clears the press before it calls the
// handlers.
SceneObject* PointerInput::PressTarget(int pointerId) const {
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->pressed ? pointer->target.Get() : nullptr;
}

// Creates the record when an id is first seen and keeps it from then on. Adding one can reallocate
// _pointers, so references taken earlier must not be used after a call with a new id.
PointerInput::Pointer& PointerInput::PointerFor(int pointerId) {
    auto found = std::find_if(_pointers.begin(), _pointers.end(),
                              [pointerId](const Pointer& pointer) { return pointer.id == pointerId; });
    if (found != _pointers.end()) {
        return *found;
    }
    _pointers.push_back({});
    _pointers.back().id = pointerId;
    return _pointers.back();
}

const PointerInput::Pointer* PointerInput::FindPointer(int pointerId) const {
    auto found = std::find_if(_pointers.begin(), _pointers.end(),
                              [pointerId](const Pointer& pointer) { return pointer.id == pointerId; });
    return found != _pointers.end() ? &*found : nullptr;
}

void PointerInput::Press(Pointer& pointer, Vec2 position) {
    if (pointer.pressed) {
        // The platform lost a release; end the old press where the pointer was last seen.
        Log::Warning("pointer {} pressed again without a release; releasing it first", pointer.id);
        // The delta is zero here; the old target gets OnPointerUp, and also a click if it is still
        // the target at that point.
        Release(pointer, pointer.position);
    }
    // The record is filled before handlers run, so IsPressed and PressTarget already report this
    // press inside OnPointerDown.
    pointer.pressed = true;
    pointer.pressPosition = position;
    pointer.position = position;
    pointer.target = FindTarget(position);
    Send(pointer.target.Get(), EventFor(pointer, Vec2(0.0f)), &IPointerHandler::OnPointerDown);
}

void PointerInput::Move(Pointer& pointer, Vec2 position) {
    const Vec2 delta = position - pointer.position;
    pointer.position = position;
    // Hovering only updates the position, and a move to the same point sends no drag. While
    // pressed, going from (100, 200) to (110, 195) sends a delta of (10, -5), measured from the
    // last event and not from the press.
    if (!pointer.pressed || (delta.x == 0.0f && delta.y == 0.0f)) {
        return;
    }
    Send(pointer.target.Get(), EventFor(pointer, delta), &IPointerHandler::OnDrag);
}

void PointerInput::Release(Pointer& pointer, Vec2 position) {
    if (!pointer.pressed) {
        return;
    }
    const Vec2 delta = position - pointer.position;
    pointer.position = position;
    // The state is cleared before handlers run, so they see the pointer as up; the target is kept
    // in a local for the two sends below.
    pointer.pressed = false;
    SceneObject* target = pointer.target.Get();
    pointer.target = nullptr;
    const PointerEventData eventData = EventFor(pointer, delta);
    Send(target, eventData, &IPointerHandler::OnPointerUp);
    // A click needs the release to resolve to the same handler object, not the same graphic:
    // pressing one child of a button and releasing over another still clicks the button. Distance
    // does not matter, so a drag that ends on its target clicks too. The target is looked up after
    // OnPointerUp, so an object that queued its own destruction there gets no click.
    if (target && FindTarget(position) == target) {
        Send(target, eventData, &IPointerHandler::OnPointerClick);
    }
}

SceneObject* PointerInput::ObjectUnder(Vec2 position) const {
    // The UI is asked first, and a graphic that is hit hides the scene behind it from the picker.
    // Without a picker installed, only graphics can be hit.
    if (Graphic* graphic = UiRaycaster::RaycastAll(position)) {
        return &graphic->Owner();
    }
    return _picker ? _picker->Pick(position) : nullptr;
}

SceneObject* PointerInput::FindTarget(Vec2 position) const {
    // A press on a graphic stays with the UI even when no handler sits above it.
    return HandlerObject(ObjectUnder(position));
}

PointerEventData PointerInput::EventFor(const Pointer& pointer, Vec2 delta) const {
    return {pointer.position, delta, pointer.pressPosition, pointer.id};
}

} // namespace furnish
