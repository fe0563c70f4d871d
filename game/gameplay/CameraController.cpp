/*
 * Blends the camera from where it stands to one of two pose nodes, in a task that moves it a step
 * each frame. SetMode stores the mode and replaces the running task, whose handle in _transition
 * tells IsMoving whether the camera is under way. HoldPose works only between transitions, so the
 * two never write the camera in the same frame.
 */
#include "game/gameplay/CameraController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace furnish {

namespace {
// Normalised linear interpolation along the shorter way.
Quat Nlerp(Quat from, Quat to, float ratio) {
    // A quaternion and its negative are the same rotation; a negative dot product, say -0.5, means
    // the blend would take the long way round, so one end is flipped.
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    // The weighted sum of two unit quaternions is generally shorter than one, so it is scaled back
    // to a valid rotation.
    return glm::normalize(from * (1.0f - ratio) + to * ratio);
}
} // namespace

void CameraController::SetMode(GameCameraMode mode) {
    _mode = mode;
    // Without the stop, two tasks would pull the camera towards different poses.
    if (!_transition.IsEmpty()) {
        StopTask(_transition);
        _transition = {};
    }
    // The first step runs inside StartTask; a transition that ends in it has cleared nothing
    // yet, and its handle simply reads as finished from then on.
    _transition = StartTask(Transition(mode));
}

SceneObject* CameraController::Pose(GameCameraMode mode) const {
    return mode == GameCameraMode::two_dem ? _2dCameraPositionTransform.Get()
                                           : _3dCameraPositionTransform.Get();
}

bool CameraController::IsMoving() const {
    // A finished task can leave a handle that is not empty, so the scheduler is asked as well.
    return !_transition.IsEmpty() && Engine::HasCurrent() && Engine::Current().Tasks().IsRunning(_transition);
}

void CameraController::HoldPose() {
    SceneObject* camera = _cameraTransform.Get();
    const SceneObject* pose = Pose(_mode);
    if (!camera || !pose || IsMoving()) {
        return;
    }
    if (camera->LocalPosition() != pose->LocalPosition()) {
        camera->SetLocalPosition(pose->LocalPosition());
    }
    if (camera->LocalRotation() != pose->LocalRotation()) {
        camera->SetLocalRotation(pose->LocalRotation());
    }
}

Task CameraController::Transition(GameCameraMode mode) {
    SceneObject* camera = _cameraTransform.Get();
    const SceneObject* pose = Pose(mode);
    if (!camera || !pose) {
        _transition = {};
        co_return;
    }
    // Start and target are read once. A transition that replaces another therefore sets out from
    // the camera's present place without a jump, and a pose that moves meanwhile is caught up with
    // by HoldPose afterwards.
    const Vec3 startPosition = camera->LocalPosition();
    const Quat startRotation = camera->LocalRotation();
    const Vec3 targetPosition = pose->LocalPosition();
    const Quat targetRotation = pose->LocalRotation();
    float elapsed = 0.0f;
    while (true) {
        // With a duration of zero this ends before the division below and leaves the camera
        // unmoved, for HoldPose to place.
        if (!(elapsed < _transactionDuration)) {
            _transition = {};
            co_return;
        }
        elapsed += Time::DeltaTime();
        // The clamp makes the last step land on the target: with a duration of 0.5, an elapsed
        // time of 0.52 gives 1.04, cut to 1.
        const float ratio = std::clamp(elapsed / _transactionDuration, 0.0f, 1.0f);
        // The camera may have been destroyed with its scene while the task waited.
        if (!_cameraTransform) {
            _transition = {};
            co_return;
        }
        camera->SetLocalPosition(startPosition + (targetPosition - startPosition) * ratio);
        camera->SetLocalRotation(Nlerp(startRotation, targetRotation, ratio));
        co_await NextFrame();
    }
}

void CameraController::Describe(ComponentType<CameraController>& type) {
    type.Field("_3dCameraPositionTransform", &CameraController::_3dCameraPositionTransform)
        .Field("_2dCameraPositionTransform", &CameraController::_2dCameraPositionTransform)
        .Field("_transactionDuration", &CameraController::_transactionDuration)
        .Field("_cameraTransform", &CameraController::_cameraTransform);
}

} // namespace furnish
