// Frames of the game itself, drawn as the furnish executable draws them: the
// game scene on the level of its largest room with the most items, every item
// placed by the level bot through taps and drags, at 720x1280 through the
// scene presenter (SceneRenderListBuilder, then the Renderer), waited for with
// glFinish. Three states: the room at rest; its largest standing item held and
// moved a little every frame; its largest carpet held the same way, which
// fades every other item as the game does. Only the drawing is timed; the
// game's own frame before it is reported apart as gameMs.

#include "bench/present/FurnishedLevel.h"

#include "game/interiors/InteriorObjectController.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

namespace furnish {
namespace {

// What the finger does during the measured frames.
enum class Activity {
    AtRest,         // nothing is touched
    DraggingItem,   // the largest item standing on the floor is held and moved
    DraggingCarpet, // the largest carpet is held and moved; the other items fade
};

// Frames drawn before timing: the lift and fade animations play out and the shader variants compile.
constexpr int WARM_UP_FRAMES = 90;
// The held finger circles its press point this far, in pixels, once in this many frames: every
// frame moves the item a little, and now and then onto the next cell.
constexpr float DRAG_RADIUS = 60.0f;
constexpr int DRAG_PERIOD_FRAMES = 90;

// Set up once by main and shared by every case, so each starts from the furnished room at rest.
FurnishedLevel* sharedLevel = nullptr;

// CPU seconds used so far by every thread of the process, llvmpipe's included.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

Vec2 FingerOffset(int frame) {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(frame % DRAG_PERIOD_FRAMES) /
                        static_cast<float>(DRAG_PERIOD_FRAMES);
    return DRAG_RADIUS * Vec2(std::cos(angle), std::sin(angle));
}

// "Cube 52, RoundedCube 40, ...": the last frame's mesh draws by mesh.
std::string DrawsByMesh(ScenePresenter& presenter) {
    std::map<std::string, int> counts;
    for (const MeshDraw& draw : presenter.LastList().meshes) {
        ++counts[presenter.Meshes().Name(draw.mesh)];
    }
    std::string text;
    for (const auto& [mesh, count] : counts) {
        text += fmt::format("{}{} {}", text.empty() ? "" : ", ", mesh, count);
    }
    return text;
}

void GameFrame(benchmark::State& state, Activity activity) {
    FurnishedLevel& game = *sharedLevel;
    game.Context().MakeCurrent();
    InteriorObjectController* item = nullptr;
    Vec2 press(0.0f);
    std::string what = "at rest";
    if (activity != Activity::AtRest) {
        item = game.LargestReachableItem(activity == Activity::DraggingCarpet, press);
        if (!item) {
            state.SkipWithError("no placed item of the kind can be pressed");
            return;
        }
        game.Input().QueuePress(press);
        game.Frame();
        if (!item->IsDragging()) {
            state.SkipWithError(fmt::format("pressing '{}' did not lift it", item->Owner().Name()).c_str());
            return;
        }
        what = item->Owner().Name() + " dragged";
    }
    int frame = 0;
    const auto gameFrame = [&] {
        if (item) {
            game.Input().QueueMove(press + FingerOffset(frame));
        }
        ++frame;
        game.Frame();
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        gameFrame();
        game.Render();
    }
    double cpuSeconds = 0.0;
    double gameSeconds = 0.0;
    double castersDrawn = 0.0;
    for (auto _ : state) {
        const auto gameStart = std::chrono::steady_clock::now();
        gameFrame();
        const double cpuBefore = ProcessCpuSeconds();
        const auto renderStart = std::chrono::steady_clock::now();
        game.Render();
        const auto renderEnd = std::chrono::steady_clock::now();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        gameSeconds += SecondsBetween(gameStart, renderStart);
        state.SetIterationTime(SecondsBetween(renderStart, renderEnd));
        castersDrawn += game.Presenter().LastFrameStats().shadowCastersDrawn;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const RenderStats& stats = game.Presenter().LastFrameStats();
    state.counters["allThreadsCpuMs"] = cpuSeconds * 1000.0 / iterations;
    state.counters["gameMs"] = gameSeconds * 1000.0 / iterations;
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    // Casters drawn into the shadow map per frame: none while nothing moves.
    state.counters["shadowCasters"] = castersDrawn / iterations;
    state.counters["meshDraws"] = static_cast<double>(game.Presenter().LastList().meshes.size());
    state.counters["fadedDraws"] = stats.translucentDraws;
    // Draws of the placement cells' white planes, which the game never shows: must stay 0.
    state.counters["cellDraws"] = game.PlacementCellDraws();
    state.SetLabel(fmt::format("{}, {}; mesh draws: {}; {}", game.Description(), what,
                               DrawsByMesh(game.Presenter()), game.Context().RendererName()));
    if (const char* folder = std::getenv("FURNISH_BENCH_SCREENSHOTS")) {
        (void)game.Context().SaveScreenshot(fmt::format("{}/{}.png", folder, static_cast<int>(activity)));
    }
    if (item) {
        // Back where it was pressed and let go there, so the next case finds the room as it was.
        game.Input().QueueMove(press);
        game.Frame();
        game.Input().QueueRelease(press);
        game.Frame();
        game.Settle();
    }
}

BENCHMARK_CAPTURE(GameFrame, AtRest, Activity::AtRest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, DraggingItem, Activity::DraggingItem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, DraggingCarpet, Activity::DraggingCarpet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace furnish

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    furnish::FurnishedLevel game;
    if (furnish::Result<void> ready = game.Prepare(); !ready) {
        fmt::print(stderr, "bench_present: {}\n", ready.Error());
        return 1;
    }
    fmt::print(stderr, "bench_present: {}, {} placement cells with a mesh renderer\n", game.Description(),
               game.PlacementCellMeshes());
    furnish::sharedLevel = &game;
    benchmark::RunSpecifiedBenchmarks();
    furnish::sharedLevel = nullptr;
    benchmark::Shutdown();
    return 0;
}
