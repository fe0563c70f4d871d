/*
 * Chains the main camera's ray, a raycast filtered by the event mask and the owner of the collider
 * hit.
 */
#include "engine/picking/CameraScenePicker.h"

#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

SceneObject* CameraScenePicker::Pick(Vec2 screenPoint) {
    const Camera* camera = Camera::Main();
    if (!camera || !Physics::Current()) {
        return nullptr;
    }
    const Ray ray = camera->ScreenPointToRay(Vec3(screenPoint, 0.0f));
    const RayHit hit = Physics::Raycast(ray, camera->FarClipPlane(), _eventMask);
    // A miss leaves this null, so the owner is looked up only after the check.
    BoxCollider* collider = hit.collider.Get();
    return collider ? &collider->Owner() : nullptr;
}

} // namespace furnish
