/*
 * Keeps one process-wide set of frame clocks, which BeginFrame advances by real and scaled time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace furnish {

Time::TimeState& Time::State() {
    static TimeState state;
    return state;
}

void Time::SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}

void Time::BeginFrame(double realDeltaSeconds) {
    TimeState& state = State();
    const double realDelta = std::max(0.0, realDeltaSeconds);
    state.unscaledDeltaTime = static_cast<float>(realDelta);
    // The current scale covers the whole frame: 0.02 s at scale 0.5 adds 0.01 s of game time.
    state.deltaTime = static_cast<float>(realDelta * static_cast<double>(state.timeScale));
    state.realtime += realDelta;
    state.gameTime += static_cast<double>(state.deltaTime);
    ++state.frameCount;
}

void Time::Reset() {
    State() = TimeState{};
}

} // namespace furnish
