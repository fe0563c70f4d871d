#pragma once

// The usual scene picker: the main camera's ray through the screen point,
// cast against the scene's colliders on the layers of the event mask, up to
// the camera's far clip plane; the object of the nearest collider is the
// answer. Without a main camera, or without physics, nothing is hit.

#include "engine/input/IScenePicker.h"
#include "engine/physics/LayerMask.h"

namespace furnish {

class CameraScenePicker final : public IScenePicker {
public:
    // The layers a press can reach; every layer unless set.
    LayerMask EventMask() const { return _eventMask; }
    void SetEventMask(LayerMask mask) { _eventMask = mask; }

    // The object of the nearest collider on the main camera's ray through the point, or null.
    SceneObject* Pick(Vec2 screenPoint) override;

private:
    LayerMask _eventMask = LayerMask::All();
};

} // namespace furnish
