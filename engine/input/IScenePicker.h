#pragma once

// Answers "which scene object does this screen point hit" for pointer input,
// after the UI has had its chance. Input itself knows no cameras and no
// physics, and its library does not link them: the usual answer,
// CameraScenePicker in engine/picking, casts the main camera's ray against the
// scene's colliders, and a run installs it (or another way to pick) on its
// pointer input.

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
