/*
 * Builds the camera's matrices and converts between pixels and world space. Both conversions go
 * through ViewMatrix and ProjectionMatrix, so they agree with each other in explicit mode too.
 * Pixel conversions need a screen height above zero for the aspect.
 */
#include "engine/render/RenderCamera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace furnish {

Mat4 RenderCamera::ViewMatrix() const {
    if (useExplicitMatrices) {
        return explicitView;
    }
    // Rotation applies first, then translation; the inverse takes world points into the camera's
    // frame.
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // GL looks down -Z; the content's cameras look down +Z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 RenderCamera::ProjectionMatrix(float aspect) const {
    if (useExplicitMatrices) {
        return explicitProjection;
    }
    if (projection == ProjectionKind::Orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect;
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

Vec3 RenderCamera::WorldPosition() const {
    if (useExplicitMatrices) {
        // The last column of the inverse view is where the view-space origin lies in the world.
        return Vec3(glm::inverse(explicitView)[3]);
    }
    return position;
}

WorldRay RenderCamera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const {
    const Mat4 inverseViewProjection =
        glm::inverse(ProjectionMatrix(screenSize.x / screenSize.y) * ViewMatrix());
    const Vec2 ndc = pixel / screenSize * 2.0f - Vec2(1.0f);
    // Unprojects the pixel at both clip planes; dividing by w undoes perspective. The ray
    // therefore starts on the near plane, not at the camera.
    Vec4 nearPoint = inverseViewProjection * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inverseViewProjection * Vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {Vec3(nearPoint), glm::normalize(Vec3(farPoint - nearPoint))};
}

Vec3 RenderCamera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const Mat4 view = ViewMatrix();
    const Vec4 viewPoint = view * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * viewPoint;
    const Vec2 ndc = Vec2(clip) / clip.w;
    // Points behind the camera still get a pixel, so callers must check for a negative z.
    return {(ndc * 0.5f + Vec2(0.5f)) * screenSize, -viewPoint.z};
}

} // namespace furnish
