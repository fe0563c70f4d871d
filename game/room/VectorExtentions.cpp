/*
 * Measures distances and unit directions between points; both direction helpers end in Normalise
 * and so share its zero result for points that nearly coincide.
 */
#include "game/room/VectorExtentions.h"

#include <cmath>

namespace furnish {

namespace {
constexpr float NORMALISE_EPSILON = 0.00001f;
}

float VectorExtentions::DistanceIgnoreY(Vec3 thisPoint, Vec3 otherPoint) {
    const float dx = otherPoint.x - thisPoint.x;
    // Offsets of 3 in x and 4 in z give 5, whatever the heights.
    const float dz = otherPoint.z - thisPoint.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vec3 VectorExtentions::DirectionIgnoreY(Vec3 thisPoint, Vec3 otherPoint) {
    return Normalise({otherPoint.x - thisPoint.x, 0.0f, otherPoint.z - thisPoint.z});
}

Vec3 VectorExtentions::Direction(Vec3 thisPoint, Vec3 otherPoint) {
    return Normalise(otherPoint - thisPoint);
}

Vec3 VectorExtentions::Normalise(Vec3 vector) {
    const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    // The threshold keeps a zero length out of the division.
    return length > NORMALISE_EPSILON ? vector / length : Vec3(0.0f);
}

} // namespace furnish
