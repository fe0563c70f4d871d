/*
 * Prepares the two workloads and advances them. DragWorkload leaves a solved room current, presses
 * one of its items with a synthetic pointer event, then walks that item through a precomputed loop
 * of screen points. BotLevelsWorkload builds a headless game with an in-memory store and gives its
 * engine and input to a new bot each run. Prepare has to succeed before Step or Run, because both
 * use what it stored without checking.
 */
#include "bench/support/GameWorkloads.h"

#include "apps/furnish-content/Solver.h"
#include "apps/furnish/CommandLine.h"
#include "apps/furnish/LevelBot.h"
#include "apps/furnish/LevelBotPlan.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/pointer/PointerEventData.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/room/DimensionsCell.h"
#include "game/room/PlacementCell.h"

#include <fmt/format.h>

#include <unordered_set>

namespace furnish {

namespace {
std::size_t FootprintCells(const InteriorObjectController& item) {
    // An item without a footprint counts as zero cells, so it can still be chosen when no larger
    // one is liftable.
    return item.Footprint() ? item.Footprint()->ConnectionPlacements().size() : 0;
}

// The liftable item of the current room with the most footprint cells.
InteriorObjectController* LargestItem() {
    std::vector<InteriorObjectController*> items;
    GameplayController::Instance()->CurrentRoom()->GetComponentsInChildren(items, Inactive::Skip);
    InteriorObjectController* largest = nullptr;
    for (InteriorObjectController* item : items) {
        std::unordered_set<InteriorObjectController*> above;
        // Only a strictly larger footprint replaces the choice, so the first of equals stays: of
        // items with 4, 6 and 6 cells, the second is returned.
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
        // Cells below the dragged item in the hierarchy are left out, since they belong to what is
        // being moved rather than to the room under it.
        if (cell->Owner().Layer() == floorLayer && !cell->Owner().IsChildOf(&item.Owner())) {
            const Vec3 screen = camera->WorldToScreenPoint(cell->Owner().Position());
            points.emplace_back(screen.x, screen.y, 0.0f);
        }
    }
    return points;
}
} // namespace

DragWorkload::DragWorkload(std::string contentDirectory)
    : _solver(std::make_unique<Solver>(std::move(contentDirectory))) {}

// Defined here because the unique_ptr needs the complete Solver to delete it, and the header only
// declares that class.
DragWorkload::~DragWorkload() = default;

Result<void> DragWorkload::Prepare() {
    if (Result<void> ready = _solver->Prepare(); !ready) {
        return ready;
    }
    int mostFurnished = 1;
    std::size_t mostItems = 0;
    // Solves every level just to count its placements. Ties keep the earlier level: counts of 7, 9
    // and 9 choose level 2.
    for (int level = 1; level <= _solver->LevelCount(); ++level) {
        const std::size_t placed = _solver->SolveLevel(level).placements.size();
        if (placed > mostItems) {
            mostFurnished = level;
            mostItems = placed;
        }
    }
    // The loop ends on the last level, so the chosen one is solved again to make its room current
    // before LargestItem searches it.
    const Solver::LevelSolution solution = _solver->SolveLevel(mostFurnished);
    _item = LargestItem();
    if (!solution.failure.empty() || !_item) {
        return Failure{"the most furnished level could not be set up"};
    }
    PointerEventData press;
    const Vec3 itemScreen = GameCamera::FindCamera()->WorldToScreenPoint(_item->Owner().Position());
    press.position = press.pressPosition = Vec2(itemScreen.x, itemScreen.y);
    _item->OnPointerDown(press);
    _points = FloorCellPoints(*_item);
    if (_points.empty()) {
        return Failure{"the most furnished level has no floor cells"};
    }
    const std::size_t cells = FootprintCells(*_item);
    _label = fmt::format("{} in {}, {} footprint cells, {} items placed", _item->Owner().Name(),
                         solution.settings, cells, mostItems);
    // Six footprint cells, for example, give 13 rays.
    _rays = 1 + 2 * cells;
    return {};
}

void DragWorkload::Step() {
    _item->UpdatePosition(_points[_next]);
    // Wraps to the first point after the last, so any number of steps can run. Prepare refuses an
    // empty list, which keeps the index valid.
    _next = _next + 1 == _points.size() ? 0 : _next + 1;
}

BotLevelsWorkload::BotLevelsWorkload(std::string contentDirectory)
    : _contentDirectory(std::move(contentDirectory)) {}

BotLevelsWorkload::~BotLevelsWorkload() = default;

Result<void> BotLevelsWorkload::Prepare() {
    CommandLineOptions options;
    options.headless = true;
    options.bot = true;
    options.memoryStore = true;
    options.contentDirectory = _contentDirectory;
    if (Result<void> ready = _setup.Prepare(options); !ready) {
        return ready;
    }
    Result<LevelBotPlan> plan = LevelBotPlan::ForScene(std::string(GameSetup::GAME_SCENE), 0);
    if (!plan) {
        return Failure{plan.Error()};
    }
    _plan = std::make_unique<LevelBotPlan>(std::move(plan).Value());
    // Prepare does not wait for this load to finish.
    _setup.GetEngine().Scenes().LoadSceneAsync(std::string(GameSetup::GAME_SCENE), LoadSceneMode::Single);
    return {};
}

Result<BotLevelsRun> BotLevelsWorkload::Run() {
    // A new bot starts its summary afresh, so the counts below cover this run alone, while the
    // plan and the engine carry over between runs.
    LevelBot bot(*_plan, _setup.Input());
    bot.RunFrames(_setup.GetEngine(), FRAME_STEP, 0);
    if (bot.Failed()) {
        return Failure{bot.Summary().failures.front()};
    }
    BotLevelsRun run;
    // The counts become doubles so that callers can divide them into fractional averages per
    // level: 45 items over 10 levels give 4.5.
    run.levels = static_cast<double>(bot.Summary().levelsCompleted);
    run.frames = static_cast<double>(bot.Summary().frames);
    run.items = static_cast<double>(bot.Summary().itemsPlaced);
    return run;
}

} // namespace furnish
