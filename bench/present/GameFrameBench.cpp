// Frames of the game itself, drawn as the furnish executable draws them: the
// game scene on the level of its largest room with the most items, every item
// placed by the level bot through taps and drags, at 720x1280 through the
// scene presenter (SceneRenderListBuilder, then the Renderer), waited for with
// glFinish. Three states: the room at rest; its largest standing item held and
// moved a little every frame; its largest carpet held the same way, which
// fades every other item as the game does; and the room at rest under the
// celebrations (confetti and sparkles). Only the drawing is timed; the
// game's own frame before it is reported apart as gameMs.

#include "bench/present/DragCycleBench.h"
#include "bench/present/FurnishedLevel.h"
#include "bench/support/ProcessCpuTime.h"

#include "game/gameplay/GameEvents.h"
#include "game/gui/FeedbackEffects.h"
#include "game/interiors/InteriorObjectController.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace furnish {
namespace {

// What the finger does during the measured frames.
enum class Activity {
    AtRest,         // nothing is touched
    DraggingItem,   // the largest item standing on the floor is held and moved
    DraggingCarpet, // the largest carpet is held and moved; the other items fade
    Celebrating,    // the last placement's sparkles and then Ready's confetti, once a second
};

// Frames drawn before timing: the lift and fade animations play out and the shader variants compile.
constexpr int WARM_UP_FRAMES = 90;
// The held finger sweeps this far across the floor toward the room's middle and back, once in
// this many frames: a few pixels a frame and a new cell every few frames, so the item glides in
// every frame, as in a quick drag.
constexpr float DRAG_SWEEP_METRES = 2.0f;
constexpr int DRAG_PERIOD_FRAMES = 60;

// Set up once by main and shared by every case, so each starts from the furnished room at rest.
FurnishedLevel* sharedLevel = nullptr;

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// How far along its sweep the finger is at a frame, from 0 to 1 and back.
float SweepFraction(int frame) {
    const int half = DRAG_PERIOD_FRAMES / 2;
    const int phase = frame % DRAG_PERIOD_FRAMES;
    return static_cast<float>(phase < half ? phase : DRAG_PERIOD_FRAMES - phase) / static_cast<float>(half);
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
    Vec2 sweep(0.0f);
    Vec3 restPosition(0.0f);
    std::string what = "at rest";
    if (activity != Activity::AtRest) {
        item = game.LargestReachableItem(activity == Activity::DraggingCarpet, press);
        if (!item) {
            state.SkipWithError("no placed item of the kind can be pressed");
            return;
        }
        restPosition = item->Owner().Position();
        game.Input().QueuePress(press);
        game.Frame();
        if (!item->IsDragging()) {
            state.SkipWithError(fmt::format("pressing '{}' did not lift it", item->Owner().Name()).c_str());
            return;
        }
        sweep = game.ShiftTowardRoomMiddle(*item, DRAG_SWEEP_METRES);
        what = item->Owner().Name() + " dragged";
    }
    int frame = 0;
    FeedbackEffects* effects = game.GetEngine().Scenes().FindComponent<FeedbackEffects>();
    InteriorObjectController* sparkled = nullptr;
    if (activity == Activity::Celebrating) {
        Vec2 unused(0.0f);
        sparkled = game.LargestReachableItem(false, unused);
        if (!effects || !sparkled) {
            state.SkipWithError("no effects on the interface, or no placed item to sparkle on");
            return;
        }
        what = "confetti and sparkles";
    }
    const auto gameFrame = [&] {
        if (item) {
            game.Input().QueueMove(press + SweepFraction(frame) * sweep);
        }
        // The last placement over and over, as the game plays it: sparkles on the item's cells,
        // then confetti from the item once they are over.
        if (sparkled && frame % 60 == 0) {
            effects->SparkleOnCells(*sparkled);
            GameEvents::OnAllInteriorsPlaced.Raise();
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
    double cacheRedraws = 0.0;
    double changedPixels = 0.0;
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
        cacheRedraws += game.Presenter().LastFrameStats().viewCacheDrawn ? 1.0 : 0.0;
        changedPixels += static_cast<double>(game.Presenter().LastFrameStats().changedParts.Area());
    }
    const auto iterations = static_cast<double>(state.iterations());
    const RenderStats& stats = game.Presenter().LastFrameStats();
    state.counters["allThreadsCpuMs"] = cpuSeconds * 1000.0 / iterations;
    state.counters["gameMs"] = gameSeconds * 1000.0 / iterations;
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    // Casters drawn into the shadow map per frame: none while nothing moves.
    state.counters["shadowCasters"] = castersDrawn / iterations;
    // Frames that drew the view cache again, and the pixels a frame changed, on average.
    state.counters["cacheRedraws"] = cacheRedraws / iterations;
    state.counters["changedPixels"] = changedPixels / iterations;
    state.counters["meshDraws"] = static_cast<double>(game.Presenter().LastList().meshes.size());
    state.counters["fadedDraws"] = stats.translucentDraws;
    // Draws of the placement cells' white planes, which the game never shows: must stay 0.
    state.counters["cellDraws"] = game.PlacementCellDraws();
    state.SetLabel(fmt::format("{}, {}; mesh draws: {}; {}", game.Description(), what,
                               DrawsByMesh(game.Presenter()), game.Context().RendererName()));
    if (const char* folder = std::getenv("FURNISH_BENCH_SCREENSHOTS")) {
        (void)game.Context().SaveScreenshot(fmt::format("{}/{}.png", folder, static_cast<int>(activity)));
    }
    if (item && !game.PutBack(*item, restPosition)) {
        state.SkipWithError(
            fmt::format("'{}' could not be put back where it stood", item->Owner().Name()).c_str());
    }
}

BENCHMARK_CAPTURE(GameFrame, AtRest, Activity::AtRest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, DraggingItem, Activity::DraggingItem)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, DraggingCarpet, Activity::DraggingCarpet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, Celebrating, Activity::Celebrating)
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
    furnish::RegisterDragCycles(game);
    benchmark::RunSpecifiedBenchmarks();
    furnish::sharedLevel = nullptr;
    benchmark::Shutdown();
    return 0;
}
