// A whole drag as a player makes it, every frame timed: the press, the lift while the finger
// rests, the first moves, a steady drag out and back, the release on the spot the item came
// from and the settling after it. The steady frames alone hide the frames where the renderer
// changes its mind about what keeps still (the first frame of a lift, the fold-in after a
// drop), and those are the ones a player sees stutter. The iteration's time is its worst
// frame; the counters give each phase's worst and mean, its typical worst (the costliest
// frame by its median over the cycles, which a busy machine's stray stalls do not move), and
// what its frames drew again: the pixels that changed (the edge smoothing's work), the frames
// that redrew the view cache or the shadow map's still layer.

#include "bench/present/DragCycleBench.h"
#include "bench/present/FurnishedLevel.h"

#include "game/interiors/InteriorObjectController.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace furnish {
namespace {

enum Phase { PRESS, LIFT, FIRST_MOVES, STEADY_DRAG, RELEASE, SETTLE, PHASE_COUNT };

constexpr std::array<const char*, PHASE_COUNT> PHASE_NAMES{"press",      "lift",    "firstMoves",
                                                           "steadyDrag", "release", "settle"};
// Frames of each phase. The lift and the fade that comes with it run for a few tenths of a
// second; a dropped item is folded back into what keeps still ten frames after everything stops.
constexpr std::array<int, PHASE_COUNT> PHASE_FRAMES{1, 24, 5, 55, 24, 40};
// The finger sweeps this far toward the room's middle and back over the moving frames.
constexpr float SWEEP_METRES = 2.0f;

struct PhaseTimes {
    double worst = 0.0;
    double total = 0.0;
    int frames = 0;
    double changedPixels = 0.0; // summed over the frames
    double mostChangedPixels = 0.0;
    int cacheRedraws = 0;
    int stillShadowRedraws = 0; // frames whose shadow map drew every caster
};

void DragCycle(benchmark::State& state, FurnishedLevel& game, bool carpet) {
    game.Context().MakeCurrent();
    Vec2 press(0.0f);
    InteriorObjectController* item = game.LargestReachableItem(carpet, press);
    if (!item) {
        state.SkipWithError("no placed item of the kind can be pressed");
        return;
    }
    const Vec3 restPosition = item->Owner().Position();
    const Vec2 sweep = game.ShiftTowardRoomMiddle(*item, SWEEP_METRES);
    // The lift puts the item under the finger's offset point, which need not be where it stood,
    // so a release at the press point would leave it a cell or so away, where a press may no
    // longer reach it. The drag therefore comes back to where the finger puts the item back,
    // found in one untimed lift that also puts it there, and every cycle starts as the first.
    game.Input().QueuePress(press);
    game.Frame();
    const std::optional<Vec2> back = game.PointerPlacing(*item, restPosition);
    if (!back || !game.PutBack(*item, restPosition)) {
        state.SkipWithError(
            fmt::format("'{}' could not be put back where it stood", item->Owner().Name()).c_str());
        return;
    }
    const int moving = PHASE_FRAMES[FIRST_MOVES] + PHASE_FRAMES[STEADY_DRAG];
    std::array<PhaseTimes, PHASE_COUNT> phases{};
    // Each frame of the cycle's times over the cycles: a frame's median is what it typically
    // costs, steadier than the worst of a few cycles on a machine shared with other work.
    std::vector<std::vector<double>> frameSeconds;
    std::vector<int> framePhase;
    const auto cycle = [&](auto&& timeFrame) {
        int move = 0;
        for (int phase = 0; phase < PHASE_COUNT; ++phase) {
            for (int frame = 0; frame < PHASE_FRAMES[phase]; ++frame) {
                if (phase == PRESS) {
                    game.Input().QueuePress(press);
                } else if (phase == FIRST_MOVES || phase == STEADY_DRAG) {
                    // Out from the press point and back to the point that puts the item back.
                    ++move;
                    const int half = moving / 2;
                    const Vec2 far = press + sweep;
                    game.Input().QueueMove(
                        move <= half
                            ? press + sweep * (static_cast<float>(move) / half)
                            : far + (*back - far) * (static_cast<float>(move - half) / (moving - half)));
                } else if (phase == RELEASE && frame == 0) {
                    game.Input().QueueRelease(*back);
                }
                game.Frame();
                const auto start = std::chrono::steady_clock::now();
                game.Render();
                timeFrame(phase,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
    };
    const auto atRest = [&] {
        return glm::distance(item->Owner().Position(), restPosition) < 1e-3f;
    };
    // One cycle first, untimed: the shader variants compile and the buffers grow.
    cycle([](int, double) {});
    for (auto _ : state) {
        if (!atRest()) {
            state.SkipWithError(
                fmt::format("'{}' did not come back where it stood", item->Owner().Name()).c_str());
            return;
        }
        game.Settle();
        double worst = 0.0;
        std::size_t frame = 0;
        cycle([&](int phase, double seconds) {
            if (frame == frameSeconds.size()) {
                frameSeconds.emplace_back();
                framePhase.push_back(phase);
            }
            frameSeconds[frame++].push_back(seconds);
            const RenderStats& stats = game.Presenter().LastFrameStats();
            PhaseTimes& times = phases[static_cast<std::size_t>(phase)];
            times.worst = std::max(times.worst, seconds);
            times.total += seconds;
            ++times.frames;
            const auto changed = static_cast<double>(stats.changedParts.Area());
            times.changedPixels += changed;
            times.mostChangedPixels = std::max(times.mostChangedPixels, changed);
            times.cacheRedraws += stats.viewCacheDrawn ? 1 : 0;
            times.stillShadowRedraws +=
                stats.shadowMapDrawn && stats.shadowCastersDrawn >= stats.shadowCasters ? 1 : 0;
            worst = std::max(worst, seconds);
        });
        state.SetIterationTime(worst);
    }
    std::array<double, PHASE_COUNT> typicalWorst{};
    for (std::size_t frame = 0; frame < frameSeconds.size(); ++frame) {
        std::vector<double>& times = frameSeconds[frame];
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                         times.end());
        double& worst = typicalWorst[static_cast<std::size_t>(framePhase[frame])];
        worst = std::max(worst, times[times.size() / 2]);
    }
    const double cycles = static_cast<double>(state.iterations());
    for (int phase = 0; phase < PHASE_COUNT; ++phase) {
        const PhaseTimes& times = phases[static_cast<std::size_t>(phase)];
        const char* name = PHASE_NAMES[static_cast<std::size_t>(phase)];
        const double frames = std::max(times.frames, 1);
        state.counters[fmt::format("{}MaxMs", name)] = times.worst * 1000.0;
        state.counters[fmt::format("{}MeanMs", name)] = times.total * 1000.0 / frames;
        // The phase's costliest frame, by its median over the cycles.
        state.counters[fmt::format("{}TypicalMaxMs", name)] =
            typicalWorst[static_cast<std::size_t>(phase)] * 1000.0;
        // Thousands of pixels: a frame's mean and the most of one frame.
        state.counters[fmt::format("{}ChangedKpx", name)] = times.changedPixels / 1000.0 / frames;
        state.counters[fmt::format("{}MostChangedKpx", name)] = times.mostChangedPixels / 1000.0;
        // Frames of the phase in one cycle.
        state.counters[fmt::format("{}CacheRedraws", name)] = times.cacheRedraws / cycles;
        state.counters[fmt::format("{}StillShadowRedraws", name)] = times.stillShadowRedraws / cycles;
    }
    state.SetLabel(fmt::format("{}, {} lifted and dropped; {}", game.Description(), item->Owner().Name(),
                               game.Context().RendererName()));
}

} // namespace

void RegisterDragCycles(FurnishedLevel& level) {
    for (const bool carpet : {false, true}) {
        benchmark::RegisterBenchmark(
            carpet ? "DragCycle/Carpet" : "DragCycle/Item",
            [&level, carpet](benchmark::State& state) { DragCycle(state, level, carpet); })
            ->UseManualTime()
            ->Iterations(9)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace furnish
