#pragma once

// Implemented by components that want to know what enters and leaves a
// trigger volume: when a trigger BoxCollider's overlaps change, every active
// component on the collider's own object that derives from TriggerListener is
// told, in the physics step of the frame.

#include "engine/core/Object.h"

namespace furnish {

class BoxCollider;

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    // Another collider began to overlap the trigger on this object.
    virtual void OnTriggerEnter(const Ref<BoxCollider>& other) = 0;
    // A collider stopped overlapping it (also when that collider was switched
    // off, left through its object's deactivation, or was destroyed: then the
    // reference is already empty).
    virtual void OnTriggerExit(const Ref<BoxCollider>& other) = 0;
};

} // namespace furnish
