#pragma once

// A box in world space: a centre, three orthonormal axes and the half size
// along each of them. This is the shape of every collider; the queries on one
// box (a ray, another box) live here so they can be tested on their own.

#include "engine/core/Math.h"

#include <array>
#include <optional>

namespace furnish {

// Where a ray enters a box.
struct BoxRayEntry {
    float distance = 0.0f; // along the unit direction, > 0
    Vec3 normal{0.0f};     // outward unit normal of the face entered
};

struct OrientedBox {
    Vec3 center{0.0f};                                                     // world centre
    std::array<Vec3, 3> axes{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}; // orthonormal world axes
    Vec3 halfExtents{0.0f};                                                // half size along each axis, >= 0

    // A box turned by a rotation.
    static OrientedBox FromRotation(Vec3 center, Quat rotation, Vec3 halfExtents);

    // Replaces each axis that lies within a hair (1e-6 per component) of a
    // world axis or its opposite by that axis exactly, so that a box turned by
    // quarter turns has exact faces; returns whether all three axes were snapped.
    bool SnapToWorldAxes();
    // The smallest axis-aligned box that holds this box.
    AxisBox Bounds() const;
    // Where a ray from the origin along the unit direction first enters the box
    // no farther than maxDistance. Boxes are closed: a ray that grazes a face
    // enters. A ray that starts inside the box, or on its surface, does not
    // enter it and gets nothing.
    std::optional<BoxRayEntry> IntersectRay(Vec3 origin, Vec3 direction, float maxDistance) const;
    // Whether the two boxes share a point (touching counts), by separating axes.
    bool Overlaps(const OrientedBox& other) const;
};

} // namespace furnish
