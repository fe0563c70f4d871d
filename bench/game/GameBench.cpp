// Two figures of the game itself, on its real content (bench/support/GameWorkloads.h).
//
// DragUpdate: one UpdatePosition of the item with the largest footprint, lifted
// in the most furnished level after the solver has put every other item of
// that level in place. The finger visits every floor cell of the room in turn,
// valid spots and taken ones alike, as a drag across the room does.
//
// BotLevels: the level bot plays every level of the list once an iteration,
// through taps and drags at the fixed step of a headless run; the counters
// give the wall time, the frames and the items of one level on average.

#include "bench/support/GameWorkloads.h"

#include <benchmark/benchmark.h>

using namespace furnish;

namespace {

void BM_DragUpdate(benchmark::State& state) {
    DragWorkload drag(FURNISH_CONTENT_DIR);
    if (Result<void> ready = drag.Prepare(); !ready) {
        state.SkipWithError(ready.Error().c_str());
        return;
    }
    for (auto _ : state) {
        drag.Step();
    }
    state.SetLabel(drag.Label());
    state.counters["rays"] = static_cast<double>(drag.Rays());
}

void BM_BotLevels(benchmark::State& state) {
    BotLevelsWorkload bot(FURNISH_CONTENT_DIR);
    if (Result<void> ready = bot.Prepare(); !ready) {
        state.SkipWithError(ready.Error().c_str());
        return;
    }
    BotLevelsRun total;
    for (auto _ : state) {
        Result<BotLevelsRun> run = bot.Run();
        if (!run) {
            state.SkipWithError(run.Error().c_str());
            return;
        }
        total.levels += run.Value().levels;
        total.frames += run.Value().frames;
        total.items += run.Value().items;
    }
    state.counters["levels"] = benchmark::Counter(total.levels, benchmark::Counter::kAvgIterations);
    state.counters["s_per_level"] =
        benchmark::Counter(total.levels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames_per_level"] = total.frames / total.levels;
    state.counters["items_per_level"] = total.items / total.levels;
    state.counters["game_s_per_level"] = total.frames * BotLevelsWorkload::FRAME_STEP / total.levels;
}

} // namespace

BENCHMARK(BM_DragUpdate);
BENCHMARK(BM_BotLevels)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
