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
    // The mode last asked for; the perspective one until the first request.
    GameCameraMode Mode() const { return _mode; }
    // The pose node of a mode (any mode but two_dem is the perspective one).
    SceneObject* Pose(GameCameraMode mode) const;
    // Whether a transition is under way.
    bool IsMoving() const;
    // Puts the camera on the pose of its mode when no transition is under way, for poses that
    // moved after the camera reached them (the framing refits them to the screen).
    void HoldPose();

    static void Describe(ComponentType<CameraController>& type);

private:
    Task Transition(GameCameraMode mode);

    Ref<SceneObject> _3dCameraPositionTransform;
    Ref<SceneObject> _2dCameraPositionTransform;
    float _transactionDuration = 0.5f;
    Ref<SceneObject> _cameraTransform;
    TaskHandle _transition;
    GameCameraMode _mode = GameCameraMode::three_dem;
};

} // namespace furnish
