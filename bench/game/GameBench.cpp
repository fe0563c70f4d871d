// Two figures of the game itself, on its real content.
//
// DragUpdate: one UpdatePosition of the item with the largest footprint, lifted
// in the most furnished level after the solver has put every other item of
// that level in place. The finger visits every floor cell of the room in turn,
// valid spots and taken ones alike, as a drag across the room does.
//
// BotLevels: the level bot plays every level of the list once an iteration,
// through taps and drags at the fixed step of a headless run; the counters
// give the wall time, the frames and the items of one level on average.

#include "apps/furnish-content/Solver.h"
#include "apps/furnish/CommandLine.h"
#include "apps/furnish/GameSetup.h"
#include "apps/furnish/LevelBot.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/room/DimensionsCell.h"
#include "game/room/PlacementCell.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unordered_set>

using namespace furnish;

namespace {

constexpr double FRAME_STEP = 1.0 / 60.0;

std::size_t FootprintCells(const InteriorObjectController& item) {
    return item.Footprint() ? item.Footprint()->ConnectionPlacements().size() : 0;
}

// The liftable item of the current room with the most footprint cells.
InteriorObjectController* LargestItem() {
    std::vector<InteriorObjectController*> items;
    GameplayController::Instance()->CurrentRoom()->GetComponentsInChildren(items, Inactive::Skip);
    InteriorObjectController* largest = nullptr;
    for (InteriorObjectController* item : items) {
        std::unordered_set<InteriorObjectController*> above;
        if (item->CheckPlacedObjects(above) &&
            (!largest || FootprintCells(*item) > FootprintCells(*largest))) {
            largest = item;
        }
    }
    return largest;
}

// The lifted screen positions over every floor cell of the current room.
std::vector<Vec3> FloorCellPoints(const InteriorObjectController& item) {
    const Camera* camera = GameCamera::FindCamera();
    std::vector<PlacementCell*> cells;
    GameplayController::Instance()->CurrentRoom()->GetComponentsInChildren(cells, Inactive::Skip);
    const int floorLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    std::vector<Vec3> points;
    for (const PlacementCell* cell : cells) {
        if (cell->Owner().Layer() == floorLayer && !cell->Owner().IsChildOf(&item.Owner())) {
            const Vec3 screen = camera->WorldToScreenPoint(cell->Owner().Position());
            points.emplace_back(screen.x, screen.y, 0.0f);
        }
    }
    return points;
}

void BM_DragUpdate(benchmark::State& state) {
    Solver solver(FURNISH_CONTENT_DIR);
    if (Result<void> ready = solver.Prepare(); !ready) {
        state.SkipWithError(ready.Error().c_str());
        return;
    }
    int mostFurnished = 1;
    std::size_t mostItems = 0;
    for (int level = 1; level <= solver.LevelCount(); ++level) {
        const std::size_t placed = solver.SolveLevel(level).placements.size();
        if (placed > mostItems) {
            mostFurnished = level;
            mostItems = placed;
        }
    }
    const Solver::LevelSolution solution = solver.SolveLevel(mostFurnished);
    InteriorObjectController* item = LargestItem();
    if (!solution.failure.empty() || !item) {
        state.SkipWithError("the most furnished level could not be set up");
        return;
    }
    PointerEventData press;
    const Vec3 itemScreen = GameCamera::FindCamera()->WorldToScreenPoint(item->Owner().Position());
    press.position = press.pressPosition = Vec2(itemScreen.x, itemScreen.y);
    item->OnPointerDown(press);
    const std::vector<Vec3> points = FloorCellPoints(*item);
    std::size_t next = 0;
    for (auto _ : state) {
        item->UpdatePosition(points[next]);
        next = next + 1 == points.size() ? 0 : next + 1;
    }
    const std::size_t cells = FootprintCells(*item);
    state.SetLabel(fmt::format("{} in {}, {} footprint cells, {} items placed", item->Owner().Name(),
                               solution.settings, cells, mostItems));
    state.counters["rays"] = static_cast<double>(1 + 2 * cells);
}

void BM_BotLevels(benchmark::State& state) {
    CommandLineOptions options;
    options.headless = true;
    options.bot = true;
    options.memoryStore = true;
    GameSetup setup;
    if (Result<void> ready = setup.Prepare(options); !ready) {
        state.SkipWithError(ready.Error().c_str());
        return;
    }
    Result<LevelBotPlan> plan = LevelBotPlan::ForScene(std::string(GameSetup::GAME_SCENE), 0);
    if (!plan) {
        state.SkipWithError(plan.Error().c_str());
        return;
    }
    Engine& engine = setup.GetEngine();
    engine.Scenes().LoadSceneAsync(std::string(GameSetup::GAME_SCENE), LoadSceneMode::Single);
    double levels = 0.0;
    double frames = 0.0;
    double items = 0.0;
    for (auto _ : state) {
        LevelBot bot(plan.Value(), setup.Input());
        bot.RunFrames(engine, FRAME_STEP, 0);
        if (bot.Failed()) {
            state.SkipWithError(bot.Summary().failures.front().c_str());
            return;
        }
        levels += static_cast<double>(bot.Summary().levelsCompleted);
        frames += static_cast<double>(bot.Summary().frames);
        items += static_cast<double>(bot.Summary().itemsPlaced);
    }
    state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
    state.counters["s_per_level"] =
        benchmark::Counter(levels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames_per_level"] = frames / levels;
    state.counters["items_per_level"] = items / levels;
    state.counters["game_s_per_level"] = frames * FRAME_STEP / levels;
}

} // namespace

BENCHMARK(BM_DragUpdate);
BENCHMARK(BM_BotLevels)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
