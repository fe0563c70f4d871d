#pragma once

// Holds a frame loop to a target rate. Each frame is due one period after the
// previous one was due, so short sleeps and slightly late frames do not add
// up to a slower rate; a frame more than a period late restarts the schedule
// from now instead of hurrying to catch up. A window uses it beside vsync, which a virtual display ignores.

#include <chrono>
#include <functional>

namespace furnish {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // Reads the time (the steady clock, or a test's clock).
    using NowFunction = std::function<Clock::time_point()>;
    // Sleeps until the given time.
    using SleepFunction = std::function<void(Clock::time_point)>;

    // The rate used when the game asks for "as fast as possible" (a target of 0 or less).
    static constexpr int DEFAULT_FRAME_RATE = 60;
    // The longest frame step handed to the game, so a stall (a debugger, a dragged window)
    // does not throw the game a second at once.
    static constexpr double LONGEST_STEP = 0.1;

    // Uses the steady clock and the thread's sleep.
    FrameLimiter();
    // Uses the given clock and sleep (tests).
    FrameLimiter(NowFunction now, SleepFunction sleep);

    // Waits until the next frame is due at this rate and returns the real seconds since the
    // previous call returned (one period for the first call), at most LONGEST_STEP.
    double WaitForNextFrame(int framesPerSecond);

private:
    NowFunction _now;
    SleepFunction _sleep;
    Clock::time_point _due;      // when the coming frame is due
    Clock::time_point _previous; // when the previous call returned
    bool _started = false;
};

} // namespace furnish
