/*
 * Checks damped motion toward a target, for single numbers and for points. The stepping tests feed
 * the returned value and the velocity back into the next call, since the velocity, passed by
 * reference, carries the motion from frame to frame. The motion must arrive without overshoot,
 * obey the speed limit, match the exact spring at several frame rates and stand still in a frame
 * of zero length.
 */
#include "engine/core/SmoothDamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace furnish;

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();
}

TEST(SmoothDampTest, ConvergesWithoutEverPassingTheTarget) {
    struct Case {
        float current;
        float target;
        float velocity; // carried in from earlier frames
        float smoothTime;
        float deltaTime;
        float maxSpeed;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f, 0.3f, 1.0f / 60.0f, INF},
        {10.0f, -5.0f, 0.0f, 1.0f, 1.0f / 60.0f, INF},
        {0.0f, 10.0f, 0.0f, 0.3f, 0.5f, INF},           // steps longer than the smoothing
        {0.0f, 10.0f, 200.0f, 0.3f, 1.0f / 60.0f, INF}, // flung toward the target
        {0.0f, 10.0f, -50.0f, 0.3f, 1.0f / 60.0f, INF}, // moving away at first
        {0.0f, 10.0f, 0.0f, 0.0f, 1.0f / 60.0f, INF},   // no smoothing: arrives almost at once
        {0.0f, 100.0f, 0.0f, 0.5f, 1.0f / 60.0f, 20.0f},
    };
    for (const Case& each : cases) {
        float current = each.current;
        float velocity = each.velocity;
        // Lets one comparison catch overshoot in both directions. Going from 10 to -5 gives side
        // -1: at -4 the product (-5 + 4) * -1 is 1 and passes, at -6 it is -1 and fails.
        const float side = std::copysign(1.0f, each.target - each.current);
        float elapsed = 0.0f;
        // The step cap ends a case that does not arrive; the closeness check after the loop then
        // fails it.
        for (int step = 0; step < 5000 && std::abs(current - each.target) > 1e-4f; ++step) {
            const float previous = current;
            current =
                SmoothDamp(current, each.target, velocity, each.smoothTime, each.deltaTime, each.maxSpeed);
            elapsed += each.deltaTime;
            ASSERT_GE((each.target - current) * side, 0.0f)
                << "passed the target at step " << step << " of the case toward " << each.target;
            if (std::isfinite(each.maxSpeed)) {
                // The factor 1.001 leaves room for float rounding.
                ASSERT_LE(std::abs(current - previous), each.maxSpeed * each.deltaTime * 1.001f);
            }
        }
        EXPECT_NEAR(current, each.target, 1e-4f) << "case toward " << each.target << " from " << each.current;
        // Far from arriving abruptly, and not dawdling either.
        const float limitTime =
            std::isfinite(each.maxSpeed)
                ? std::abs(each.target - each.current) / each.maxSpeed + 20.0f * each.smoothTime
                : 20.0f * std::max(each.smoothTime, each.deltaTime) + 1.0f;
        // With a speed limit the bound is travel time plus settling, 100 / 20 + 20 * 0.5 = 15 s;
        // the first case gets 20 * 0.3 + 1 = 7 s.
        EXPECT_LT(elapsed, limitTime);
    }
}

TEST(SmoothDampTest, FollowsTheCriticallyDampedSpringAtAnyFrameRate) {
    // From rest the spring's offset is x0 (1 + wt) e^(-wt) with w = 2 / smoothTime.
    const float smoothTime = 0.4f;
    for (const float deltaTime : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        float current = 0.0f;
        float velocity = 0.0f;
        // Rounding gives 12, 24 and 58 steps. 58 / 144 is 0.403 s rather than 0.4, so the expected
        // value is taken at the time really simulated.
        const int steps = static_cast<int>(std::lround(smoothTime / deltaTime));
        for (int step = 0; step < steps; ++step) {
            current = SmoothDamp(current, 1.0f, velocity, smoothTime, deltaTime);
        }
        const float time = static_cast<float>(steps) * deltaTime;
        const float wt = 2.0f / smoothTime * time;
        // At 0.4 s wt is 2, which gives 1 - 3 * e^-2, about 0.594.
        const float expected = 1.0f - (1.0f + wt) * std::exp(-wt);
        EXPECT_NEAR(current, expected, 0.005f) << "at steps of " << deltaTime;
        EXPECT_GT(velocity, 0.0f);
    }
}

TEST(SmoothDampTest, PointsMoveAlongTheLineAndRespectTheSpeedLimitByLength) {
    const Vec3 start(1.0f, 2.0f, 3.0f);
    const Vec3 target(-3.0f, 6.0f, 1.0f);
    Vec3 current = start;
    Vec3 velocity(0.0f);
    const float maxSpeed = 2.0f;
    const float deltaTime = 1.0f / 60.0f;
    // The distance is 6, so at 2 units per second the trip needs at least 3 s; 600 frames give it
    // 10 s.
    for (int step = 0; step < 600; ++step) {
        const Vec3 previous = current;
        current = SmoothDamp(current, target, velocity, 0.3f, deltaTime, maxSpeed);
        ASSERT_LE(glm::length(current - previous), maxSpeed * deltaTime * 1.001f);
        // Still on the segment from the start to the target.
        const Vec3 fromStart = current - start;
        const Vec3 direction = glm::normalize(target - start);
        // Taking away the part along the direction leaves the sideways drift, which must be nearly
        // zero.
        ASSERT_LT(glm::length(fromStart - direction * glm::dot(fromStart, direction)), 1e-4f);
        ASSERT_LE(glm::dot(fromStart, direction), glm::length(target - start) + 1e-5f);
    }
    EXPECT_LT(glm::length(current - target), 1e-3f);
}

TEST(SmoothDampTest, AFrameOfNoTimeChangesNothing) {
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    Vec3 velocity3(1.0f);
    EXPECT_EQ(SmoothDamp(Vec3(1.0f), Vec3(5.0f), velocity3, 0.3f, 0.0f), Vec3(1.0f));
    EXPECT_EQ(velocity3, Vec3(1.0f));
}
