#include "engine/animation/AnimationCurve.h"

#include <gtest/gtest.h>

using namespace furnish;

TEST(AnimationCurve, SamplesInterpolateHoldOrJumpBetweenKeys) {
    const AnimationCurve ramp({{0.5f, 1.0f}, {1.5f, 3.0f}, {1.5f, 10.0f}, {2.0f, 12.0f}},
                              CurveInterpolation::Linear);
    const AnimationCurve steps({{0.0f, 1.0f}, {1.0f, 2.0f}}, CurveInterpolation::Step);
    struct Case {
        const AnimationCurve* curve;
        float time;
        float value;
    };
    const Case cases[] = {
        {&ramp, 0.0f, 1.0f},   // before the first key: its value
        {&ramp, 1.0f, 2.0f},   // halfway between two keys
        {&ramp, 1.5f, 10.0f},  // two keys at one time: the later one from that time on
        {&ramp, 1.75f, 11.0f}, // and interpolation continues from it
        {&ramp, 9.0f, 12.0f},  // after the last key: its value
        {&steps, 0.99f, 1.0f}, // a step curve holds until the next key
        {&steps, 1.0f, 2.0f},
    };
    for (const Case& test : cases) {
        EXPECT_FLOAT_EQ(test.curve->Sample(test.time), test.value) << "at " << test.time;
    }
    EXPECT_FLOAT_EQ(AnimationCurve().Sample(1.0f), 0.0f);
}
