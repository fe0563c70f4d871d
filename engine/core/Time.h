#pragma once

// Frame time as the game sees it. The engine advances it once per frame; game
// code only reads it (and sets the time scale and target frame rate).

#include <cstdint>

namespace furnish {

class Time {
public:
    // Seconds of game time the current frame covers (real delta times the time scale).
    static float DeltaTime() { return State().deltaTime; }
    // Seconds of real time the current frame covers.
    static float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
    // Seconds of game time since start-up.
    static double GameTime() { return State().gameTime; }
    // Seconds of real time since start-up; in fixed-step runs it advances by the step.
    static double RealtimeSinceStartup() { return State().realtime; }
    // Frames begun since start-up (the first frame is frame 1).
    static std::uint64_t FrameCount() { return State().frameCount; }
    // Game time runs at this multiple of real time; 0 pauses it.
    static float TimeScale() { return State().timeScale; }
    static void SetTimeScale(float scale);
    // The frame rate the frame loop aims for; -1 means as fast as possible.
    static int TargetFrameRate() { return State().targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

    // Called by the engine at the start of each frame with the real time it covers.
    static void BeginFrame(double realDeltaSeconds);
    // Back to the state at start-up (a new engine instance).
    static void Reset();

private:
    struct TimeState {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double gameTime = 0.0;
        double realtime = 0.0;
        std::uint64_t frameCount = 0;
        float timeScale = 1.0f;
        int targetFrameRate = -1;
    };
    static TimeState& State();
};

} // namespace furnish
