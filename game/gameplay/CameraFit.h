#pragma once

// Where a perspective camera of a given rotation has to stand so that a set of
// world points fills a part of the screen: moving a camera along its own axes
// keeps the view's direction (the room is seen from the same side at every
// screen shape) while the distance and the sideways shift fit the points to
// the part of the screen the interface leaves free.

#include "engine/core/Math.h"

#include <optional>
#include <span>

namespace furnish {

// A part of the screen in fractions of its width and height from the lower-left corner.
struct ScreenArea {
    Vec2 min{0.0f};
    Vec2 max{1.0f};
};

struct CameraLens {
    float verticalFieldOfView = 60.0f; // degrees
    float aspect = 1.0f;               // screen width over height
    float nearClipPlane = 0.3f;        // no point may come nearer than this
};

// The camera position, for a camera turned by `rotation` (looking along its +Z, +Y up), from
// which every point projects inside `area` and that lies as close to the points as that allows;
// the points are centred across the direction with room to spare. Nothing when there are no
// points or the area or lens is empty.
std::optional<Vec3> FitCameraPosition(std::span<const Vec3> points, Quat rotation, const CameraLens& lens,
                                      const ScreenArea& area);

} // namespace furnish
