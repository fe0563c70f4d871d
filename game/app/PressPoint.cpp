/*
 * Turns an object's box collider into a screen point where a press lands on that object. The spots
 * of PRESS_SPOTS are projected in order, and the first to pass the screen, widget and pick tests
 * is returned, so the table's order is the order of preference. Without a main camera or a box
 * collider there is no answer.
 */
#include "game/app/PressPoint.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/IScenePicker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRaycaster.h"

namespace furnish {

namespace {
// Where on an object's collider a press is tried, as fractions of the box's half size.
constexpr Vec3 PRESS_SPOTS[] = {{0.0f, 0.0f, 0.0f},  {0.0f, 0.6f, 0.0f},  {0.5f, 0.5f, 0.5f},
                                {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}};
} // namespace

std::optional<Vec2> PressPoint(const SceneObject& object, IScenePicker& picker) {
    const Camera* camera = Camera::Main();
    const BoxCollider* collider = object.GetComponent<BoxCollider>();
    if (!camera || !collider) {
        return std::nullopt;
    }
    const AxisBox bounds = collider->Bounds();
    const Vec2 screen = Screen::Size();
    for (const Vec3 fraction : PRESS_SPOTS) {
        // The fraction scales each half extent: with a half height of 2, the second spot lies 0.6
        // * 2 = 1.2 above the centre.
        const Vec3 projected = camera->WorldToScreenPoint(bounds.center + fraction * bounds.extents);
        const Vec2 point(projected.x, projected.y);
        // Depth is tested too, since a spot behind the camera can still project to x and y within
        // the screen. The far edges are exclusive: at width 1080, x = 1080 is out.
        if (projected.z <= 0.0f || point.x < 0.0f || point.y < 0.0f || point.x >= screen.x ||
            point.y >= screen.y) {
            continue;
        }
        if (UiRaycaster::RaycastAll(point)) {
            continue; // a widget would take the press
        }
        const SceneObject* hit = picker.Pick(point);
        // Colliders on child objects count as the object itself; a miss or a foreign hit moves on
        // to the next spot.
        if (hit && (hit == &object || hit->IsChildOf(&object))) {
            return point;
        }
    }
    return std::nullopt;
}

} // namespace furnish
