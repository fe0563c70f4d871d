#pragma once

// The camera of a frame. The world follows the content files' convention
// (x right, y up, z forward, left-handed), so a camera with no rotation looks
// along +Z; the view matrix flips z to hand GL the right-handed view space it
// expects. A caller with its own matrices can set them explicitly instead.

#include "engine/core/Math.h"

namespace furnish {

// How the camera projects.
enum class ProjectionKind { Perspective, Orthographic };

// A ray in world space; direction has unit length.
struct WorldRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

struct RenderCamera {
    Vec3 position{0.0f};                   // world position
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // world rotation; forward is rotation * +Z
    ProjectionKind projection = ProjectionKind::Perspective;
    float fieldOfViewDegrees = 60.0f; // vertical field of view (perspective)
    float orthographicSize = 5.0f;    // half the visible height in world units (orthographic)
    float nearPlane = 0.1f;           // distance of the near clip plane
    float farPlane = 100.0f;          // distance of the far clip plane
    bool useExplicitMatrices = false; // when set, view and projection below are used as given
    Mat4 explicitView{1.0f};          // world to GL view space (explicit mode)
    Mat4 explicitProjection{1.0f};    // view to clip space (explicit mode)

    // World to view space (GL convention: the camera looks down -Z).
    Mat4 ViewMatrix() const;
    // View to clip space for a target of the given width / height.
    Mat4 ProjectionMatrix(float aspect) const;
    // The camera's position in world space (also in explicit mode).
    Vec3 WorldPosition() const;
    // The ray through a pixel (origin at the lower-left corner) of a screen of the given size.
    WorldRay ScreenPointToRay(Vec2 pixel, Vec2 screenSize) const;
    // The pixel (lower-left origin) a world point lands on; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

} // namespace furnish
