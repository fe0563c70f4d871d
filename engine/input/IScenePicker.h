#pragma once

// Answers "which scene object does this screen point hit" for pointer input,
// after the UI has had its chance. The usual answer, CameraScenePicker, casts
// the main camera's ray against the colliders of the scene and is the one part
// of input that knows cameras and physics; behind this interface the delivery
// rules stay free of both, and a run may pick another way.

#include "engine/core/Math.h"

namespace furnish {

class SceneObject;

class IScenePicker {
public:
    virtual ~IScenePicker() = default;
    // The object whose collider the screen point (pixels, lower-left origin) hits, or null.
    virtual SceneObject* Pick(Vec2 screenPoint) = 0;
};

} // namespace furnish
