/*
 * Checks the small vector helpers: replacing one component, distance on the ground plane, and unit
 * directions with and without height. Directions between points that nearly coincide come out as
 * zero instead of being normalized.
 */
#include "game/room/VectorExtentions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace furnish;

TEST(VectorExtentions, SettersReplaceOneComponentOnly) {
    const Vec3 v{1, 2, 3};
    EXPECT_EQ(VectorExtentions::SetX(v, 9), Vec3(9, 2, 3));
    EXPECT_EQ(VectorExtentions::SetY(v, 9), Vec3(1, 9, 3));
    EXPECT_EQ(VectorExtentions::SetZ(v, 9), Vec3(1, 2, 9));
    EXPECT_EQ(VectorExtentions::SetX(Vec2(1, 2), 9), Vec2(9, 2));
    EXPECT_EQ(VectorExtentions::SetY(Vec2(1, 2), 9), Vec2(1, 9));
}

TEST(VectorExtentions, DistanceIgnoresHeight) {
    // Only x and z count: differences of 3 and 4 give 5, whatever the heights.
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceIgnoreY({0, 5, 0}, {3, -7, 4}), 5.0f);
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceIgnoreY({1, 0, 1}, {1, 100, 1}), 0.0f);
}

TEST(VectorExtentions, DirectionsAreUnitOrZero) {
    struct Case {
        Vec3 from, to;
        Vec3 direction, directionIgnoreY;
    };
    const float s = 1.0f / std::sqrt(2.0f);
    // The cut-off lies between lengths 0.000005 and 0.00002. It applies to the flat length for the
    // flat direction, so the first case has a full direction but no flat one. In the last case the
    // flat length is 5, giving -0.8 and 0.6.
    const Case cases[] = {
        {{0, 0, 0}, {0, 3, 0}, {0, 1, 0}, {0, 0, 0}}, // differ only in y
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, // equal points
        {{0, 0, 0}, {2, 5, 2}, Vec3(2, 5, 2) / std::sqrt(33.0f), {s, 0, s}},
        {{0, 0, 0}, {0.000005f, 0, 0}, {0, 0, 0}, {0, 0, 0}}, // below the threshold
        {{0, 0, 0}, {0.00002f, 0, 0}, {1, 0, 0}, {1, 0, 0}},  // just above it
        {{0, 9, 0}, {-4, 0, 3}, Vec3(-4, -9, 3) / std::sqrt(106.0f), {-0.8f, 0, 0.6f}},
    };
    for (const Case& c : cases) {
        const Vec3 direction = VectorExtentions::Direction(c.from, c.to);
        const Vec3 flat = VectorExtentions::DirectionIgnoreY(c.from, c.to);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(direction[axis], c.direction[axis], 1e-5f);
            EXPECT_NEAR(flat[axis], c.directionIgnoreY[axis], 1e-5f);
        }
        // Height must be exactly zero, not merely within the tolerance used above.
        EXPECT_EQ(flat.y, 0.0f);
    }
}
