#pragma once

// Small vector helpers the placement code uses: replacing one component, and
// distance and direction measured on the floor plane.

#include "engine/core/Math.h"

namespace furnish {

class VectorExtentions {
public:
    static Vec3 SetX(Vec3 thisVector, float value) { return {value, thisVector.y, thisVector.z}; }
    static Vec3 SetY(Vec3 thisVector, float value) { return {thisVector.x, value, thisVector.z}; }
    static Vec3 SetZ(Vec3 thisVector, float value) { return {thisVector.x, thisVector.y, value}; }
    static Vec2 SetX(Vec2 thisVector, float value) { return {value, thisVector.y}; }
    static Vec2 SetY(Vec2 thisVector, float value) { return {thisVector.x, value}; }

    // Distance between the two points with the height difference ignored.
    static float DistanceIgnoreY(Vec3 thisPoint, Vec3 otherPoint);
    // Unit direction from this point to the other on the floor plane (y = 0), or zero.
    static Vec3 DirectionIgnoreY(Vec3 thisPoint, Vec3 otherPoint);
    // Unit direction from this point to the other, or zero when they (nearly) coincide.
    static Vec3 Direction(Vec3 thisPoint, Vec3 otherPoint);
    // The vector divided by its length, or zero when the length is 0.00001 or less.
    static Vec3 Normalise(Vec3 vector);
};

} // namespace furnish
