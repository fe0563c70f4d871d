/*
 * Turns an object's pose and lens settings into matrices and into conversions between pixels and
 * world points, and keeps the process-wide list of active cameras that Main and AllCameras read.
 * Both directions of the conversion rest on HalfExtentAt: CameraSpacePoint multiplies by the
 * visible half size at a depth, and WorldToScreenPoint divides by it. Bad values from content are
 * replaced with defaults in OnInitialise, while the setters refuse them and keep the old ones.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace furnish {

namespace {
// Depths closer to the camera's plane than this are treated as this, so a point on that plane
// maps far off screen instead of to infinity.
constexpr float MINIMUM_DEPTH = 1e-6f;

// Both comparisons are false for NaN, so it counts as invalid; the two checks below reject it the
// same way.
bool IsValidFieldOfView(float degrees) {
    return degrees > 0.0f && degrees < 180.0f;
}
bool IsValidOrthographicSize(float size) {
    return size > 0.0f;
}
bool AreValidClipPlanes(float nearPlane, float farPlane) {
    return nearPlane > 0.0f && farPlane > nearPlane;
}

std::vector<Camera*>& ActiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera::~Camera() {
    // The lifecycle normally unregisters through OnBecameInactive; this covers a camera freed
    // without its hooks, so the list never holds a dead component.
    std::erase(ActiveCameras(), this);
}

Camera* Camera::Main() {
    const std::vector<Camera*>& cameras = ActiveCameras();
    const auto flagged = std::find_if(cameras.begin(), cameras.end(), [](Camera* c) { return c->IsMain(); });
    if (flagged != cameras.end()) {
        return *flagged;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

// The span views the live list, so a camera becoming active or inactive can invalidate it. Do not
// keep it across such changes.
std::span<Camera* const> Camera::AllCameras() {
    return ActiveCameras();
}

void Camera::OnInitialise() {
    // Content writes the fields directly; settle values that would make a degenerate projection.
    if (!IsValidFieldOfView(_fieldOfView)) {
        Log::Error("camera on '{}': field 'fieldOfView' {} must lie between 0 and 180 degrees; using {}",
                   Owner().Path(), _fieldOfView, DEFAULT_FIELD_OF_VIEW);
        _fieldOfView = DEFAULT_FIELD_OF_VIEW;
    }
    if (!IsValidOrthographicSize(_orthographicSize)) {
        Log::Error("camera on '{}': field 'orthographicSize' {} must be above 0; using {}", Owner().Path(),
                   _orthographicSize, DEFAULT_ORTHOGRAPHIC_SIZE);
        _orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
    }
    // The planes are replaced as a pair, because one kept value could still clash with the other's
    // default: a near plane of 2000 lies beyond the default far plane of 1000.
    if (!AreValidClipPlanes(_nearClipPlane, _farClipPlane)) {
        Log::Error(
            "camera on '{}': fields 'nearClipPlane' {} and 'farClipPlane' {} need 0 < near < far; using {} "
            "and {}",
            Owner().Path(), _nearClipPlane, _farClipPlane, DEFAULT_NEAR_CLIP_PLANE, DEFAULT_FAR_CLIP_PLANE);
        _nearClipPlane = DEFAULT_NEAR_CLIP_PLANE;
        _farClipPlane = DEFAULT_FAR_CLIP_PLANE;
    }
}

void Camera::OnBecameActive() {
    ActiveCameras().push_back(this);
}

void Camera::OnBecameInactive() {
    // Erasing does nothing when the camera is not listed, so the destructor can repeat this.
    std::erase(ActiveCameras(), this);
}

void Camera::SetFieldOfView(float degrees) {
    if (!IsValidFieldOfView(degrees)) {
        Log::Error("camera on '{}': field of view {} refused, it must lie between 0 and 180 degrees",
                   Owner().Path(), degrees);
        return;
    }
    _fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float size) {
    if (!IsValidOrthographicSize(size)) {
        Log::Error("camera on '{}': orthographic size {} refused, it must be above 0", Owner().Path(), size);
        return;
    }
    _orthographicSize = size;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!AreValidClipPlanes(nearPlane, farPlane)) {
        Log::Error("camera on '{}': clip planes {} to {} refused, they need 0 < near < far", Owner().Path(),
                   nearPlane, farPlane);
        return;
    }
    _nearClipPlane = nearPlane;
    _farClipPlane = farPlane;
}

float Camera::Aspect() const {
    return Screen::Size().x / Screen::Size().y;
}

Mat4 Camera::ViewMatrix() const {
    // Only position and rotation enter the pose, so the matrix applies no scale from the owner.
    const Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), Owner().Position()) * glm::mat4_cast(Owner().Rotation());
    // GL's view space looks down -Z; the camera looks along its +Z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    if (_projection == CameraProjection::Orthographic) {
        // The orthographic extent ignores depth, so the 1 passed here has no effect.
        const Vec2 half = HalfExtentAt(1.0f);
        return glm::ortho(-half.x, half.x, -half.y, half.y, _nearClipPlane, _farClipPlane);
    }
    return glm::perspective(glm::radians(_fieldOfView), Aspect(), _nearClipPlane, _farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec3 screenPoint) const {
    const Vec2 pixel(screenPoint);
    // In perspective, the point under the pixel at depth 1 gives the direction from the camera's
    // position. The ray itself starts on the near plane, so distances along it count from there.
    const Vec3 direction = _projection == CameraProjection::Orthographic
                               ? Vec3(0.0f, 0.0f, 1.0f)
                               : glm::normalize(CameraSpacePoint(pixel, 1.0f));
    const Quat rotation = Owner().Rotation();
    return {Owner().Position() + rotation * CameraSpacePoint(pixel, _nearClipPlane),
            glm::normalize(rotation * direction)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    const Vec3 local = glm::inverse(Owner().Rotation()) * (worldPoint - Owner().Position());
    float depth = local.z;
    // Only the divisor is clamped, and copysign keeps the point on its side of the plane; the
    // returned z is the true depth.
    if (std::abs(depth) < MINIMUM_DEPTH) {
        depth = std::copysign(MINIMUM_DEPTH, depth);
    }
    // With a 90 degree field of view and a 100 by 100 screen, the local point (1, 0, 2) has a half
    // extent of 2, which normalizes to (0.5, 0) and lands on pixel (75, 50).
    const Vec2 normalized = Vec2(local) / HalfExtentAt(depth);
    return {(normalized * 0.5f + Vec2(0.5f)) * Screen::Size(), local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint) const {
    return Owner().Position() + Owner().Rotation() * CameraSpacePoint(Vec2(screenPoint), screenPoint.z);
}

Vec3 Camera::CameraSpacePoint(Vec2 pixel, float depth) const {
    // Maps pixels to -1 to 1 across the screen: on a width of 800, pixel 600 gives 600 / 800 * 2 -
    // 1 = 0.5.
    const Vec2 normalized = pixel / Screen::Size() * 2.0f - Vec2(1.0f);
    return {normalized * HalfExtentAt(depth), depth};
}

// In perspective the extent grows with depth: 60 degrees at depth 10 gives a half height of 10 *
// tan(30°), about 5.77. A negative depth gives negative extents.
Vec2 Camera::HalfExtentAt(float depth) const {
    const float halfHeight = _projection == CameraProjection::Orthographic
                                 ? _orthographicSize
                                 : depth * std::tan(glm::radians(_fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

} // namespace furnish
