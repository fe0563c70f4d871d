// What the edge smoothing costs at phone resolution: the whole frame (a level's first frame,
// a moving camera) and a rectangle of the size a carpet's lift changes, each followed by the
// copy of the kept picture into the target, as the scene presenter does every frame.

#include "engine/render/EdgeSmoothing.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/OffscreenContext.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace furnish {
namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

void SmoothEdges(benchmark::State& state) {
    auto context = OffscreenContext::Create(WIDTH, HEIGHT, 0);
    if (!context.IsOk()) {
        state.SkipWithError(context.Error().c_str());
        return;
    }
    auto smoothing = EdgeSmoothing::Create();
    if (!smoothing.IsOk()) {
        state.SkipWithError(smoothing.Error().c_str());
        return;
    }
    EdgeSmoothing& pass = *smoothing.Value();
    const RenderTarget target = context.Value()->Target();
    // Diagonal stripes give the pass edges everywhere; its cost does not depend on them.
    const RenderTarget scene = pass.SceneTarget(WIDTH, HEIGHT);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    glEnable(GL_SCISSOR_TEST);
    for (int x = 0; x < (state.range(1) != 0 ? WIDTH : 0); x += 8) {
        glScissor(x, 0, 4, HEIGHT);
        glClearColor(0.2f, 0.5f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    pass.Present(PixelRect{0, 0, WIDTH, HEIGHT}, target);
    const PixelRect changed =
        state.range(0) != 0 ? PixelRect{0, 0, WIDTH, HEIGHT} : PixelRect{110, 420, 500, 430};
    for (auto _ : state) {
        pass.Present(changed, target);
        glFinish();
    }
    state.counters["pixelsPerSecond"] = benchmark::Counter(
        static_cast<double>(changed.width) * changed.height, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(fmt::format("{}, {}", state.range(0) != 0 ? "whole frame" : "500 x 430",
                               state.range(1) != 0 ? "stripes" : "flat"));
}

} // namespace

BENCHMARK(SmoothEdges)->ArgsProduct({{1, 0}, {1, 0}})->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace furnish
