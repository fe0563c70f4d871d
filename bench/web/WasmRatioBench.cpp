// Times the game's drag update and a bot level (bench/support/GameWorkloads.h)
// with a plain steady clock, so that the same source runs natively and as wasm
// under node and the two figures compare directly:
//
//   build/release/bench/web/bench_wasm_ratio
//   node --no-experimental-fetch build/web-bench/bench/web/bench_wasm_ratio.js
//
// Each figure is the best of several rounds, which keeps a busy machine's
// pauses out of it.

#include "bench/support/GameWorkloads.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

using namespace furnish;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int ROUNDS = 5;
constexpr int DRAG_STEPS = 2000; // a round's updates

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Each workload sets up an engine of its own, so they run one after the other, not side by side.
int DragUpdate() {
    DragWorkload drag(FURNISH_CONTENT_DIR);
    if (Result<void> ready = drag.Prepare(); !ready) {
        fmt::print(stderr, "drag: {}\n", ready.Error());
        return 1;
    }
    double dragBest = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
        const Clock::time_point start = Clock::now();
        for (int step = 0; step < DRAG_STEPS; ++step) {
            drag.Step();
        }
        dragBest = std::min(dragBest, Seconds(start) / DRAG_STEPS);
    }
    fmt::print("drag update: {:.2f} us ({}, {} rays)\n", dragBest * 1e6, drag.Label(), drag.Rays());
    return 0;
}

int BotLevel() {
    BotLevelsWorkload bot(FURNISH_CONTENT_DIR);
    if (Result<void> ready = bot.Prepare(); !ready) {
        fmt::print(stderr, "bot: {}\n", ready.Error());
        return 1;
    }
    double levelBest = 1e9;
    BotLevelsRun last;
    for (int round = 0; round < ROUNDS; ++round) {
        const Clock::time_point start = Clock::now();
        Result<BotLevelsRun> run = bot.Run();
        if (!run) {
            fmt::print(stderr, "bot: {}\n", run.Error());
            return 1;
        }
        last = run.Value();
        levelBest = std::min(levelBest, Seconds(start) / last.levels);
    }
    fmt::print("bot level: {:.2f} ms ({} levels, {:.0f} frames and {:.1f} items a level)\n", levelBest * 1e3,
               last.levels, last.frames / last.levels, last.items / last.levels);
    return 0;
}
} // namespace

int main() {
    return DragUpdate() != 0 || BotLevel() != 0 ? 1 : 0;
}
