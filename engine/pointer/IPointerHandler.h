#pragma once

// Implemented by components that react to pointer presses, drags, releases
// and clicks: UI widgets and components on scene objects with colliders. A
// component takes part by deriving from Component and from this interface; the
// default operations do nothing, so a handler overrides only what it needs.

#include "engine/pointer/PointerEventData.h"

namespace furnish {

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;

    // The pointer went down on this object.
    virtual void OnPointerDown(const PointerEventData& eventData) { (void)eventData; }
    // The pointer that went down on this object moved, wherever it is now.
    virtual void OnDrag(const PointerEventData& eventData) { (void)eventData; }
    // The pointer that went down on this object was released, wherever it is now.
    virtual void OnPointerUp(const PointerEventData& eventData) { (void)eventData; }
    // The pointer went down and was released on this object; follows OnPointerUp.
    virtual void OnPointerClick(const PointerEventData& eventData) { (void)eventData; }
};

} // namespace furnish
