// The frame limiter on a clock the test moves by hand, so no test sleeps.

#include "engine/platform/FrameLimiter.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace std::chrono_literals;

namespace {
struct FakeClock {
    FrameLimiter::Clock::time_point now{};
    std::vector<FrameLimiter::Clock::time_point> sleeps;

    FrameLimiter Limiter() {
        return FrameLimiter([this] { return now; },
                            [this](FrameLimiter::Clock::time_point until) {
                                sleeps.push_back(until);
                                now = until;
                            });
    }
    // Milliseconds since the clock's start.
    double Milliseconds() const {
        return std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    }
};
} // namespace

TEST(FrameLimiter, HoldsTheRateWithoutDriftAndRestartsAfterAStall) {
    FakeClock clock;
    FrameLimiter limiter = clock.Limiter();
    EXPECT_NEAR(limiter.WaitForNextFrame(60), 1.0 / 60.0, 1e-9);
    EXPECT_TRUE(clock.sleeps.empty());

    // Frames that take 5 ms of work sleep up to the schedule: 60 of them end one second later.
    for (int frame = 0; frame < 60; ++frame) {
        clock.now += 5ms;
        EXPECT_NEAR(limiter.WaitForNextFrame(60), 1.0 / 60.0, 1e-6);
    }
    EXPECT_NEAR(clock.Milliseconds(), 1000.0, 0.01);

    // A frame a little late keeps the schedule: the next one catches up without sleeping long.
    clock.now += 20ms;
    const std::size_t sleptBefore = clock.sleeps.size();
    EXPECT_NEAR(limiter.WaitForNextFrame(60), 0.020, 1e-6);
    EXPECT_EQ(clock.sleeps.size(), sleptBefore);
    clock.now += 1ms;
    limiter.WaitForNextFrame(60);
    EXPECT_NEAR(clock.Milliseconds(), 1000.0 + 2 * 1000.0 / 60.0, 0.01);

    // A long stall hands the game at most the longest step and starts the schedule over.
    clock.now += 2s;
    EXPECT_DOUBLE_EQ(limiter.WaitForNextFrame(60), FrameLimiter::LONGEST_STEP);
    const double restarted = clock.Milliseconds();
    limiter.WaitForNextFrame(60);
    EXPECT_NEAR(clock.Milliseconds() - restarted, 1000.0 / 60.0, 0.01);
}

TEST(FrameLimiter, AskingForAsFastAsPossibleStillHoldsTheDefaultRate) {
    FakeClock clock;
    FrameLimiter limiter = clock.Limiter();
    limiter.WaitForNextFrame(-1);
    limiter.WaitForNextFrame(-1);
    EXPECT_NEAR(clock.Milliseconds(), 1000.0 / FrameLimiter::DEFAULT_FRAME_RATE, 0.01);
    // A new rate counts from the frame after the one already scheduled.
    limiter.WaitForNextFrame(30);
    const double before = clock.Milliseconds();
    limiter.WaitForNextFrame(30);
    EXPECT_NEAR(clock.Milliseconds() - before, 1000.0 / 30.0, 0.01);
}
