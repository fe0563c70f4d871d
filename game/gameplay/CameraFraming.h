#pragma once

// Keeps the room framed in both camera poses whatever shape the screen has.
// The poses are authored for the reference shape (9:16); on another shape each
// pose keeps its direction and moves by the difference between where the room
// is framed at that shape and where it is framed at the reference: framed
// means every corner of the room's visible extent inside the part of the
// screen the interface leaves free (between the bottom edge of the top bar and
// the top edge of the bottom buttons). So a narrow phone steps back until both
// walls show and a wide one comes closer, while the reference shape keeps the
// authored view exactly. It works again whenever the room or the screen size
// changes; a camera resting on a pose moves with it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <optional>
#include <vector>

namespace furnish {

class Camera;
class RectTransform;
class SceneObject;
template <typename T>
class ComponentType;

class CameraFraming : public Component {
public:
    // Where a camera looking along `rotation` (perspective, vertical field of view in degrees, at
    // `aspect` width over height) must stand so that every corner of `box` lands inside the
    // screen part given in normalised device coordinates (-1 to 1 each way: left, right, bottom,
    // top); none when no place within reach frames it.
    static std::optional<Vec3> FramingPosition(const AxisBox& box, Quat rotation, float fieldOfView,
                                               float aspect, float nearPlane, Vec4 freeArea);

    // Content fields: "_camera", "_poses" (the pose objects to frame with), "_topLimit" and
    // "_bottomLimit" (interface elements: the free area lies below the first's bottom edge and
    // above the second's top edge), "_margin" (a fraction of the screen kept free on every side),
    // "_referenceAspect" (width over height the poses were authored for).
    static void Describe(ComponentType<CameraFraming>& type);

protected:
    void Update() override;

private:
    // The room's visible extent: its active, enabled renderers together.
    std::optional<AxisBox> RoomExtent() const;
    Vec4 FreeArea() const;
    void Frame();

    Ref<Camera> _camera;
    std::vector<Ref<SceneObject>> _poses;
    Ref<RectTransform> _topLimit;
    Ref<RectTransform> _bottomLimit;
    float _margin = 0.03f;
    float _referenceAspect = 9.0f / 16.0f;
    std::vector<Vec3> _authored; // the poses' positions as loaded, by index of _poses
    Ref<SceneObject> _framedRoom;
    Vec2 _framedScreen{0.0f};
};

} // namespace furnish
