/*
 * Plays the levels of the game scene in a headless runtime by sending pointer events to its boxes
 * and items. Prepare has to succeed first: it creates the runtime, counts the levels and loads the
 * scene that SolveLevel then works on. SolveAll keeps that one runtime for the whole run and
 * collects a LevelSolution per level, which Run prints and turns into an exit code. Waits are
 * counted in fixed frames, not in clock time. A level that gets stuck says so in its solution's
 * failure text, while a failed Result means that the setup did not work.
 */
#include "apps/furnish-content/Solver.h"

#include "engine/graphics/Camera.h"
#include "engine/pointer/PointerEventData.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/app/GameRuntime.h"
#include "game/app/LevelList.h"
#include "game/app/PlacementSearch.h"
#include "game/app/PressPoint.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/persistence/Saves.h"
#include "game/room/PlacementCell.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>

namespace furnish {

namespace {
constexpr std::string_view GAME_SCENE = GameRuntime::GAME_SCENE;
constexpr double FRAME_STEP = 1.0 / 60.0; // the game's fixed step in headless runs

// How long the solver waits for a box to hand out its item: the level bot's patience too.
constexpr int WAIT_LIMIT_FRAMES = 3600;

// Both positions are the same point, so the event describes a press that has not moved.
PointerEventData PressAt(Vec2 point) {
    PointerEventData eventData;
    eventData.position = point;
    eventData.pressPosition = point;
    return eventData;
}
} // namespace

Solver::Solver(std::string contentRoot) : _contentRoot(std::move(contentRoot)) {}

// Defined here because the header only forward-declares GameRuntime, and the unique_ptr needs the
// complete type to delete it.
Solver::~Solver() = default;

void Solver::Frame() {
    _runtime->GetEngine().Frame(FRAME_STEP);
}

bool Solver::CameraComesToRest() {
    // A finger aims at what the camera shows once it stops moving, as the level bot waits for.
    for (int frame = 0; frame < WAIT_LIMIT_FRAMES; ++frame) {
        // Looked up again on each pass; without a camera there is nothing to aim through, so the
        // wait ends at once.
        const Camera* camera = GameCamera::FindCamera();
        if (!camera) {
            return false;
        }
        // The pose is copied before the frame and compared exactly with the one after it. A camera
        // that is already still therefore costs one frame, and one that keeps moving uses up the
        // whole limit.
        const Vec3 position = camera->Owner().Position();
        const Quat rotation = camera->Owner().Rotation();
        Frame();
        if (camera->Owner().Position() == position && camera->Owner().Rotation() == rotation) {
            return true;
        }
    }
    return false;
}

Result<void> Solver::Prepare() {
    // The store lives in memory, so the level numbers that SolveLevel saves last no longer than
    // the runtime.
    _runtime = std::make_unique<GameRuntime>(std::make_unique<MemoryKeyValueStore>(), nullptr, _contentRoot);
    if (Result<void> started = _runtime->Start(); !started) {
        return started;
    }

    Result<LevelList::Levels> levels = LevelList::OfScene(_runtime->Content().GetResources(), GAME_SCENE);
    if (!levels) {
        return Failure{levels.Error()};
    }
    _levelCount = static_cast<int>(levels.Value().size());
    if (!_runtime->LoadSceneNow(std::string(GAME_SCENE), FRAME_STEP)) {
        return Failure{fmt::format("scene '{}' did not load", GAME_SCENE)};
    }
    Frame(); // the gameplay controller's first run builds the stored level
    // SolveLevel uses both controllers without checking them again, so a scene that lacks either
    // one has to be turned down here.
    if (!GameplayController::Instance() || !_runtime->GetEngine().Scenes().FindComponent<BoxesController>()) {
        return Failure{
            fmt::format("scene '{}' has no gameplay controller with a box controller", GAME_SCENE)};
    }
    if (_levelCount == 0) {
        return Failure{fmt::format("scene '{}' lists no levels", GAME_SCENE)};
    }
    return {};
}

// Needs a successful Prepare. Each early return hands back the placements made so far together
// with the reason for stopping, so a partly solved level can still be printed.
Solver::LevelSolution Solver::SolveLevel(int levelNumber) {
    LevelSolution solution;
    solution.levelNumber = levelNumber;
    GameplayController* gameplay = GameplayController::Instance();
    BoxesController* boxes = _runtime->GetEngine().Scenes().FindComponent<BoxesController>();
    // CreateLevel takes no number: the level is chosen through the saved value, which therefore
    // has to be set before the call.
    Saves::CurrentLevel().SetValue(levelNumber);
    gameplay->CreateLevel();
    Frame(); // the previous room goes at the end of the frame
    const LevelSettings* settings = gameplay->CurrentLevelSettings();
    if (!settings || !gameplay->CurrentRoom()) {
        solution.failure = "the level could not be built";
        return solution;
    }
    // Recorded before any item is handled, so later failures can be printed with the level asset's
    // name; it stays empty when the level could not be built.
    solution.settings = settings->Name();
    // The game screen shows the room from the perspective pose (its 2D toggle starts off), and
    // that is the view a player's finger, and the level bot's, aims through.
    if (CameraController* camera = gameplay->CameraController()) {
        camera->SetMode(GameCameraMode::three_dem);
    }

    // The name comes from the level's list but the item comes from the current box, so the
    // messages and placements rely on the boxes following the order of the list.
    for (std::size_t index = 0; index < settings->Interiors().size(); ++index) {
        const std::string name = settings->Interiors()[index]._prefab.Name();
        const std::string what = fmt::format("item {} '{}'", index + 1, name);
        BoxObjectController* box = boxes->CurrentBox();
        if (!box) {
            solution.failure = fmt::format("{}: no box holds it", what);
            return solution;
        }
        // The box is tapped where a finger reaches it and the item comes out when the box's own
        // animation says so, as in play: a box that cannot be seen or never opens fails the level.
        if (!CameraComesToRest()) {
            solution.failure =
                fmt::format("{}: the game camera did not come to rest in {} frames", what, WAIT_LIMIT_FRAMES);
            return solution;
        }
        // Computed only after the camera has come to rest, because a screen point found while the
        // view still moves would no longer lie on the box.
        const std::optional<Vec2> boxPoint = PressPoint(box->Owner(), _runtime->Picker());
        if (!boxPoint) {
            solution.failure = fmt::format("{}: the game camera has no clear view of its box", what);
            return solution;
        }
        // The click only starts the opening. The loop below runs frames until the box has an
        // active item that reports itself activated, for at most 3600 steps of 1/60 s, which is 60
        // seconds of game time.
        box->OnPointerClick(PressAt(*boxPoint));
        for (int frame = 0;
             frame < WAIT_LIMIT_FRAMES && !(box->ActiveObject() && box->ActiveObject()->IsActivated());
             ++frame) {
            Frame();
        }
        // Read again after the loop, which also ends when the limit is reached, with no item or
        // with one not yet activated.
        InteriorObjectController* item = box->ActiveObject();
        if (!item || !item->IsActivated()) {
            solution.failure =
                fmt::format("{}: it did not come out of its box in {} frames", what, WAIT_LIMIT_FRAMES);
            return solution;
        }
        const std::optional<Vec2> itemPoint = PressPoint(item->Owner(), _runtime->Picker());
        if (!itemPoint) {
            solution.failure = fmt::format("{}: the game camera has no clear view of it", what);
            return solution;
        }
        // The press may be refused without any return value, so IsDragging is what tells whether
        // the item was really lifted.
        item->OnPointerDown(PressAt(*itemPoint));
        if (!item->IsDragging()) {
            solution.failure = fmt::format("{}: it could not be lifted", what);
            return solution;
        }
        // The search runs while the item is held, after the earlier items have claimed their
        // cells, so the number of spots depends on the order of placing.
        PlacementSearch search(*item);
        const std::vector<PlacementSpot> spots = search.FindSpots();
        // Points into the spots vector, which has to stay alive until the release below has read
        // the position.
        const PlacementSpot* spot = spots.empty() ? nullptr : &spots.front();
        if (!spot) {
            solution.failure = fmt::format("{}: no valid spot in the room ({} finger positions tried)", what,
                                           search.EvaluatedCount());
            return solution;
        }
        // The finger lets go where the search put it.
        PointerEventData release;
        release.position = spot->pointerPosition;
        // The press position stays where the item was picked up, so the event describes a drag
        // from there to the spot.
        release.pressPosition = *itemPoint;
        item->OnPointerUp(release);
        // The release reports nothing itself; a null cell list is taken as a refusal, even though
        // the search had offered the spot.
        if (!item->LastSucessfullCells()) {
            solution.failure = fmt::format("{}: the release at the spot found was refused", what);
            return solution;
        }
        // The spot count was taken before the release, so it tells how much choice the item had
        // and not what is left afterwards.
        Placement placement{name, {}, static_cast<int>(spots.size())};
        for (const Ref<PlacementCell>& cell : *item->LastSucessfullCells()) {
            if (cell) {
                placement.cells.push_back(PlacementSearch::CellName(*cell));
            }
        }
        solution.placements.push_back(std::move(placement));
        Frame(); // the placed item's box goes and the next one settles in
    }
    // Every listed item may have been placed and the level still fails, because a remaining box or
    // a positive unpack count means it is not finished.
    if (boxes->CurrentBox() || boxes->ItemsToUnpack() > 0) {
        solution.failure = "items are left to unpack after the level's list";
    }
    return solution;
}

// The strict comparison keeps the earliest of equals: with 4, 2 and 2 spots the second placement
// is returned. The pointer refers into placements and holds only while that vector is unchanged.
const Solver::Placement* Solver::LevelSolution::Hardest() const {
    const Placement* hardest = nullptr;
    for (const Placement& placement : placements) {
        if (!hardest || placement.spots < hardest->spots) {
            hardest = &placement;
        }
    }
    return hardest;
}

// A failed level does not end the loop, so the result has one entry per level; only a failure in
// Prepare makes the whole call fail.
Result<std::vector<Solver::LevelSolution>> Solver::SolveAll() {
    if (Result<void> ready = Prepare(); !ready) {
        return Failure{ready.Error()};
    }
    std::vector<LevelSolution> solutions;
    for (int levelNumber = 1; levelNumber <= _levelCount; ++levelNumber) {
        solutions.push_back(SolveLevel(levelNumber));
    }
    return solutions;
}

// A setup failure returns 1 before any level is printed. Otherwise all levels are reported, and a
// single one with a failure text is enough for 1.
int Solver::Run() {
    Result<std::vector<LevelSolution>> solved = SolveAll();
    if (!solved) {
        fmt::print(stderr, "solve: {}\n", solved.Error());
        return 1;
    }
    int failures = 0;
    int placed = 0;
    for (const LevelSolution& solution : solved.Value()) {
        // Null when the level stopped before its first placement; the line then shows "none" with
        // 0 spots.
        const Placement* hardest = solution.Hardest();
        fmt::print("level {} ({}): {} items placed, hardest {} with {} valid spots\n", solution.levelNumber,
                   solution.settings, solution.placements.size(), hardest ? hardest->item : "none",
                   hardest ? hardest->spots : 0);
        for (const Placement& placement : solution.placements) {
            fmt::print("  {} ({} spots): {}\n", placement.item, placement.spots,
                       fmt::join(placement.cells, " "));
        }
        placed += static_cast<int>(solution.placements.size());
        if (!solution.failure.empty()) {
            ++failures;
            fmt::print(stderr, "solve: level {} ({}): {}\n", solution.levelNumber, solution.settings,
                       solution.failure);
        }
    }
    fmt::print("solve: {} levels, {} items placed, levels that cannot be completed: {}\n", _levelCount,
               placed, failures);
    return failures == 0 ? 0 : 1;
}

} // namespace furnish
