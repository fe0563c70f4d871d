#pragma once

// An axis-aligned rectangle in a 2D space with the origin at the lower left
// (canvas units or screen pixels, whichever its producer says).

#include "engine/core/Math.h"

namespace furnish {

struct Rect {
    Vec2 min{0.0f};  // lower-left corner
    Vec2 size{0.0f}; // width and height, >= 0 for a rectangle that holds anything

    // The upper-right corner.
    Vec2 Max() const { return min + size; }
    // The middle of the rectangle.
    Vec2 Center() const { return min + size * 0.5f; }
    // Whether the point lies inside or on the edge.
    bool Contains(Vec2 point) const {
        const Vec2 maximum = Max();
        return point.x >= min.x && point.y >= min.y && point.x <= maximum.x && point.y <= maximum.y;
    }
    // The same rectangle with both corners multiplied by the factor.
    Rect Scaled(float factor) const { return {min * factor, size * factor}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace furnish
