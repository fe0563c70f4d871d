#include "engine/platform/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace furnish {

FrameLimiter::FrameLimiter()
    : FrameLimiter([] { return Clock::now(); },
                   [](Clock::time_point until) { std::this_thread::sleep_until(until); }) {}

FrameLimiter::FrameLimiter(NowFunction now, SleepFunction sleep)
    : _now(std::move(now)), _sleep(std::move(sleep)) {}

double FrameLimiter::WaitForNextFrame(int framesPerSecond) {
    const int rate = framesPerSecond > 0 ? framesPerSecond : DEFAULT_FRAME_RATE;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    Clock::time_point now = _now();
    if (!_started) {
        _started = true;
        _previous = now;
        _due = now + period;
        return std::chrono::duration<double>(period).count();
    }
    if (now < _due) {
        _sleep(_due);
        now = _now();
        _due += period;
    } else if (now - _due < period) {
        // A little late: keep the schedule, so the rate holds on average.
        _due += period;
    } else {
        // A whole frame late: start over from now rather than rush frames to catch up.
        _due = now + period;
    }
    const double step = std::chrono::duration<double>(now - _previous).count();
    _previous = now;
    return std::min(step, LONGEST_STEP);
}

} // namespace furnish
