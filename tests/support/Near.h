#pragma once

// Tolerant comparisons of points and rotations for tests, printing
// both sides when they disagree.

#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace furnish::test {

// Whether two points agree within a tolerance, with both printed when they do not.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Whether two rotations agree component by component within a tolerance (q and -q are the
// same rotation), with both printed when they do not.
inline ::testing::AssertionResult Near(Quat actual, Quat expected, float tolerance = 1e-5f) {
    if (glm::dot(actual, expected) < 0.0f) {
        expected = -expected;
    }
    if (glm::all(glm::lessThanEqual(glm::abs(Vec4(actual.w - expected.w, actual.x - expected.x,
                                                  actual.y - expected.y, actual.z - expected.z)),
                                    Vec4(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
           << expected.w << ", " << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace furnish::test
