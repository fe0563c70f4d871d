#pragma once

// Moves the game camera between the perspective and the top-down pose with a
// short linear transition; a new request replaces the one under way.

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/gameplay/GameCameraMode.h"

namespace furnish {

class SceneObject;
template <typename T>
class ComponentType;

class CameraController : public Component {
public:
    // Starts a transition to the pose of the mode, replacing any transition under way.
    void SetMode(GameCameraMode mode);

    static void Describe(ComponentType<CameraController>& type);

private:
    Task Transition(GameCameraMode mode);

    Ref<SceneObject> _3dCameraPositionTransform;
    Ref<SceneObject> _2dCameraPositionTransform;
    float _transactionDuration = 0.5f;
    Ref<SceneObject> _cameraTransform;
    TaskHandle _transition;
};

} // namespace furnish
