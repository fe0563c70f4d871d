#include "game/gameplay/CameraFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace furnish {

namespace {
// The camera's offset along one screen axis and its greatest distance along its forward axis
// for which every point lies between the two screen lines `low` and `high` (tangents of the
// angles off the axis). A point (p, f) in the camera's axes is seen at (p - c) / (f - d) from
// a camera at offset c and forward position d; the bounds are linear in c and d.
struct AxisFit {
    float lowest = std::numeric_limits<float>::max();     // min over the points of p - low * f
    float highest = std::numeric_limits<float>::lowest(); // max over the points of p - high * f

    void Add(float p, float f, float low, float high) {
        lowest = std::min(lowest, p - low * f);
        highest = std::max(highest, p - high * f);
    }
    // Every point is inside from d = (lowest - highest) / (high - low) backwards.
    float FarthestForward(float low, float high) const { return (lowest - highest) / (high - low); }
    // At the forward position d the offset may lie from highest + high * d to lowest + low * d:
    // the middle leaves the same room on both sides.
    float Centred(float d, float low, float high) const {
        return 0.5f * ((highest + high * d) + (lowest + low * d));
    }
};
} // namespace

std::optional<Vec3> FitCameraPosition(std::span<const Vec3> points, Quat rotation, const CameraLens& lens,
                                      const ScreenArea& area) {
    if (points.empty() || !(area.max.x > area.min.x) || !(area.max.y > area.min.y) || !(lens.aspect > 0.0f) ||
        !(lens.verticalFieldOfView > 0.0f && lens.verticalFieldOfView < 180.0f)) {
        return std::nullopt;
    }
    const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    const float tanHalfHeight = std::tan(glm::radians(lens.verticalFieldOfView) * 0.5f);
    const float tanHalfWidth = tanHalfHeight * lens.aspect;
    // The area's edges as tangents of the angles off the view axis.
    const float left = (area.min.x * 2.0f - 1.0f) * tanHalfWidth;
    const float rightEdge = (area.max.x * 2.0f - 1.0f) * tanHalfWidth;
    const float bottom = (area.min.y * 2.0f - 1.0f) * tanHalfHeight;
    const float top = (area.max.y * 2.0f - 1.0f) * tanHalfHeight;

    AxisFit across;
    AxisFit vertical;
    float nearest = std::numeric_limits<float>::max();
    for (const Vec3& point : points) {
        const float f = glm::dot(point, forward);
        across.Add(glm::dot(point, right), f, left, rightEdge);
        vertical.Add(glm::dot(point, up), f, bottom, top);
        nearest = std::min(nearest, f);
    }
    // The tighter of the two directions decides the distance; nothing may come inside the near
    // clip plane either.
    const float d = std::min({across.FarthestForward(left, rightEdge), vertical.FarthestForward(bottom, top),
                              nearest - lens.nearClipPlane});
    const float x = across.Centred(d, left, rightEdge);
    const float y = vertical.Centred(d, bottom, top);
    return right * x + up * y + forward * d;
}

} // namespace furnish
