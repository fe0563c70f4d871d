#pragma once

// Answers "which scene object does this screen point hit" for pointer input,
// after the UI has had its chance. The usual answer casts the main camera's
// ray against the colliders of the scene; keeping it behind this interface
// lets the input system stay ignorant of cameras and physics.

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
