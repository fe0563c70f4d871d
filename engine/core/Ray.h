#pragma once

// A half-line in world space, the shape of every picking and placement query:
// cameras make them from screen points and physics casts them against layers.

#include "engine/core/Math.h"

namespace furnish {

struct Ray {
    Vec3 origin{0.0f};                // where the ray starts
    Vec3 direction{0.0f, 0.0f, 1.0f}; // the way it points; unit length when made by the engine

    // The point at this distance along the direction.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace furnish
