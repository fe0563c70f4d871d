/*
 * Compares vectors component by component within a tolerance, for computed values that rounding
 * keeps from being exact.
 */
#pragma once

// Vector comparisons with a message that shows both values.

#include "engine/core/Math.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace furnish::test {

inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // The comparison is strict: a difference equal to the tolerance fails.
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace furnish::test
