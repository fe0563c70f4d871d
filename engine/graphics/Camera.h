#pragma once

// A view into the world from its object's pose. Like every object in the
// content, a camera with no rotation looks along +Z with +Y up and +X to the
// right. The aspect comes from the Screen, and screen points are pixels
// measured from the screen's lower-left corner; a screen point's z is a depth:
// the distance in front of the camera along its forward axis, in world units.
//
// View and projection matrices are in GL's conventions (view space looks down
// -Z, clip depth -1 to 1), so the GL side draws exactly what the rays pick.

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <span>

namespace furnish {

template <typename T>
class ComponentType;

// How a camera projects.
enum class CameraProjection : std::uint8_t {
    Perspective,  // a vertical field of view
    Orthographic, // a fixed visible height (top-down views)
};

class Camera final : public Component {
public:
    ~Camera() override;
    // Content fields: "projection", "fieldOfView", "orthographicSize", "nearClipPlane",
    // "farClipPlane", "isMain".
    static void Describe(ComponentType<Camera>& type);

    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;    // degrees
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 5.0f; // world units
    static constexpr float DEFAULT_NEAR_CLIP_PLANE = 0.3f;   // world units
    static constexpr float DEFAULT_FAR_CLIP_PLANE = 1000.0f; // world units

    // The main camera: the first active, enabled camera flagged main, otherwise the one of all
    // active, enabled cameras that became active first; null when there is none.
    static Camera* Main();
    // Every active, enabled camera, in the order they became active.
    static std::span<Camera* const> AllCameras();

    // Perspective or orthographic.
    CameraProjection Projection() const { return _projection; }
    // Switches the projection; the other one's settings are kept for later.
    void SetProjection(CameraProjection projection) { _projection = projection; }
    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return _fieldOfView; }
    // Sets the field of view; a value outside (0, 180) is refused with a logged error.
    void SetFieldOfView(float degrees);
    // Half the visible height in world units (orthographic).
    float OrthographicSize() const { return _orthographicSize; }
    // Sets the orthographic size; a value not above 0 is refused with a logged error.
    void SetOrthographicSize(float size);
    // Distance of the near clip plane.
    float NearClipPlane() const { return _nearClipPlane; }
    // Distance of the far clip plane.
    float FarClipPlane() const { return _farClipPlane; }
    // Sets both clip planes; unless 0 < near < far they are refused with a logged error.
    void SetClipPlanes(float nearPlane, float farPlane);
    // Whether the camera is flagged as the main one.
    bool IsMain() const { return _isMain; }
    // Flags or unflags the camera as the main one.
    void SetMain(bool isMain) { _isMain = isMain; }

    // Screen width over height.
    float Aspect() const;
    // World space to GL view space.
    Mat4 ViewMatrix() const;
    // GL view space to clip space for the current screen.
    Mat4 ProjectionMatrix() const;

    // The ray from the near plane through a pixel (z is ignored); perspective rays fan out from
    // the camera's position, orthographic rays all point along its forward axis.
    Ray ScreenPointToRay(Vec3 screenPoint) const;
    // The pixel a world point lands on, with z its depth; a point behind the camera has z < 0.
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
    // The world point under a pixel at the depth given by z.
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;

private:
    // Settles out-of-range values written by content.
    void OnInitialise() override;
    // Joins the list of active cameras.
    void OnBecameActive() override;
    // Leaves the list of active cameras.
    void OnBecameInactive() override;
    // A point in camera space (+Z forward) under a pixel at a depth.
    Vec3 CameraSpacePoint(Vec2 pixel, float depth) const;
    // Half the visible width and height at a depth.
    Vec2 HalfExtentAt(float depth) const;

    CameraProjection _projection = CameraProjection::Perspective;
    float _fieldOfView = DEFAULT_FIELD_OF_VIEW;
    float _orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
    float _nearClipPlane = DEFAULT_NEAR_CLIP_PLANE;
    float _farClipPlane = DEFAULT_FAR_CLIP_PLANE;
    bool _isMain = false;
};

} // namespace furnish
