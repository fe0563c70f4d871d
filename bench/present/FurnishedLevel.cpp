/*
 * Readies a furnished room for the benchmarks and keeps it repeatable between cases. Prepare
 * chooses a level, makes the GL context and the presenter, loads the scene, has the bot place the
 * items and waits for rest. After that a case finds an item and its press point, turns a floor
 * direction into finger pixels and puts the item back where it stood. Motion is judged from the
 * list of draws the presenter would make, so Settle needs the presenter although it draws nothing.
 */
#include "bench/present/FurnishedLevel.h"

#include "apps/furnish/LevelBot.h"
#include "apps/furnish/LevelBotPlan.h"
#include "apps/furnish/PresenterSetup.h"
#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/Template.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRaycaster.h"
#include "game/app/LevelList.h"
#include "game/app/PlacementSearch.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/persistence/Saves.h"
#include "game/room/DimensionsCell.h"
#include "game/room/PlacementCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <typeindex>

namespace furnish {

namespace {
constexpr int SETTLE_FRAME_LIMIT = 900; // frames the room may take to come to rest
constexpr int STILL_FRAMES = 30;        // frames in a row without a change that count as rest
constexpr int PRESS_RINGS = 4;          // rings of press points tried around a collider's middle

// Floor placement cells of a room template: the room's size as the player fills it.
int FloorCells(const Template& room) {
    const int floorLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    const ContentTree& tree = room.Tree();
    // Counted in the template's content tree, so levels are compared without loading their rooms.
    // Components refer to their object by index, and the layer is read from that object.
    return static_cast<int>(std::count_if(tree.components.begin(), tree.components.end(), [&](const auto& c) {
        return c.type->IsA(typeid(PlacementCell)) && tree.objects[c.object].layer == floorLayer;
    }));
}

// Bit for bit: even -0 against 0 counts as different. It suits only matrices taken from the same
// source, as PlacementCellDraws assumes of a draw and its renderer.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

// Within a hundredth of a millimetre: a model gliding to its spot with damped smoothing gets
// there only in the limit.
bool NearlySameMatrix(const Mat4& a, const Mat4& b) {
    for (int column = 0; column < 4; ++column) {
        if (glm::any(glm::greaterThan(glm::abs(a[column] - b[column]), glm::vec4(1e-5f)))) {
            return false;
        }
    }
    return true;
}

// The mesh renderers on placement cells of the loaded scenes, disabled ones included.
std::vector<const MeshRenderer*> CellRenderers() {
    std::vector<PlacementCell*> cells;
    Engine::Current().Scenes().FindComponents(cells, Inactive::Include);
    std::vector<const MeshRenderer*> renderers;
    for (const PlacementCell* cell : cells) {
        if (const MeshRenderer* renderer = cell->Owner().GetComponent<MeshRenderer>()) {
            renderers.push_back(renderer);
        }
    }
    return renderers;
}

// An item without a footprint counts as 0 cells and so sorts behind the others in
// LargestReachableItem.
std::size_t FootprintCells(const InteriorObjectController& item) {
    return item.Footprint() ? item.Footprint()->ConnectionPlacements().size() : 0;
}
} // namespace

FurnishedLevel::FurnishedLevel() = default;

FurnishedLevel::~FurnishedLevel() {
    // GL objects go while their context is current.
    if (_context) {
        // A Prepare that failed early leaves no context, and then there is no presenter to release
        // either, since it is made after the context.
        _context->MakeCurrent();
    }
    _presenter.reset();
    _context.reset();
}

Result<void> FurnishedLevel::ChooseLevel() {
    Result<LevelList::Levels> levels =
        LevelList::OfScene(_setup.Content().GetResources(), GameSetup::GAME_SCENE);
    if (!levels) {
        return Failure{levels.Error()};
    }
    // The number is 1-based and 0 means nothing chosen. Starting the cells at -1 lets even a level
    // without a room, which counts 0 cells, be taken. With (cells, items) of (80, 9), (120, 7) and
    // (120, 11) the choice goes 1, 2, 3; a full tie keeps the earlier level.
    int chosen = 0;
    int chosenCells = -1;
    std::size_t chosenItems = 0;
    for (std::size_t index = 0; index < levels.Value().size(); ++index) {
        const LevelSettings& level = *levels.Value()[index];
        const int cells = level.RoomObject() ? FloorCells(*level.RoomObject().Get()) : 0;
        const std::size_t items = level.Interiors().size();
        if (cells > chosenCells || (cells == chosenCells && items > chosenItems)) {
            chosen = static_cast<int>(index) + 1;
            chosenCells = cells;
            chosenItems = items;
        }
    }
    if (chosen == 0) {
        return Failure{fmt::format("scene '{}' lists no levels", GameSetup::GAME_SCENE)};
    }
    const LevelSettings& level = *levels.Value()[static_cast<std::size_t>(chosen) - 1];
    _levelName = level.Name();
    _description = fmt::format("{} ({}, {} floor cells, {} items)", level.Name(), level.RoomObject().Name(),
                               chosenCells, chosenItems);
    // Prepare loads the game scene only after this, so the number is in place by the time the
    // scene starts.
    Saves::CurrentLevel().SetValue(chosen);
    return {};
}

Result<void> FurnishedLevel::Prepare() {
    CommandLineOptions options;
    options.headless = true;
    options.memoryStore = true;
    if (Result<void> ready = _setup.Prepare(options); !ready) {
        return ready;
    }
    if (Result<void> chosen = ChooseLevel(); !chosen) {
        return chosen;
    }
    Screen::SetSize(WIDTH, HEIGHT);
    Result<std::unique_ptr<OffscreenContext>> context = OffscreenContext::Create(WIDTH, HEIGHT);
    if (!context.IsOk()) {
        return Failure{"cannot make a GL context: " + context.Error()};
    }
    _context = std::move(context.Value());
    Result<std::unique_ptr<ScenePresenter>> presenter = ScenePresenter::Create();
    if (!presenter.IsOk()) {
        return Failure{presenter.Error()};
    }
    _presenter = std::move(presenter.Value());
    PrepareScenePresenter(*_presenter, _setup);

    const std::string scene(GameSetup::GAME_SCENE);
    if (Result<void> loaded = _setup.LoadSceneNow(scene, FRAME_STEP); !loaded) {
        return loaded;
    }
    Result<LevelBotPlan> plan = LevelBotPlan::ForScene(scene, 1);
    if (!plan) {
        return Failure{plan.Error()};
    }
    plan.Value().stopWhenFurnished = true;
    LevelBot bot(std::move(plan).Value(), _setup.Input());
    bot.RunFrames(_setup.GetEngine(), FRAME_STEP, 0);
    if (bot.Failed()) {
        return Failure{bot.Summary().failures.front()};
    }
    // A bot that reports no failure may still have ended on another level or left items over. Both
    // the level's name and the number of items placed must match: 10 placed of 11 is a failure.
    const GameplayController* gameplay = GameplayController::Instance();
    const LevelSettings* settings = gameplay ? gameplay->CurrentLevelSettings() : nullptr;
    if (!settings || settings->Name() != _levelName ||
        bot.Summary().itemsPlaced != static_cast<int>(settings->Interiors().size())) {
        return Failure{fmt::format("the bot left {} with {} items placed",
                                   settings ? settings->Name() : "no level", bot.Summary().itemsPlaced)};
    }
    Settle();
    return {};
}

void FurnishedLevel::Frame() {
    _setup.GetEngine().Frame(FRAME_STEP);
}

// The first frame has nothing to compare with and never counts as still, so at least 31 frames
// run. Any change sets the count back to 0. Reaching the limit of 900 frames is not reported to
// the caller.
void FurnishedLevel::Settle() {
    RenderList list;
    std::vector<Mat4> last;
    int still = 0;
    for (int frame = 0; frame < SETTLE_FRAME_LIMIT && still < STILL_FRAMES; ++frame) {
        Frame();
        _presenter->Builder().Fill(_setup.GetEngine().Scenes(), list);
        std::vector<Mat4> worlds;
        worlds.reserve(list.meshes.size() + 1);
        // The camera's matrix goes in first, so a moving camera counts as motion even when every
        // model stands still.
        worlds.push_back(list.camera.explicitView);
        for (const MeshDraw& draw : list.meshes) {
            worlds.push_back(draw.world);
        }
        // Draws are compared by their place in the list, so one that appears or vanishes is a
        // change. The sizes are checked first because std::equal trusts the second range to be as
        // long as the first.
        const bool same = worlds.size() == last.size() &&
                          std::equal(worlds.begin(), worlds.end(), last.begin(), NearlySameMatrix);
        still = same ? still + 1 : 0;
        last = std::move(worlds);
    }
}

void FurnishedLevel::Render() {
    _presenter->Present(_setup.GetEngine().Scenes(), _context->Target());
    // Without this wait a caller's clock could stop while the GL still has queued work to do.
    _context->Finish();
}

std::optional<Vec2> FurnishedLevel::PressPoint(const SceneObject& object) {
    const Camera* camera = Camera::Main();
    const BoxCollider* collider = object.GetComponent<BoxCollider>();
    if (!camera || !collider) {
        return std::nullopt;
    }
    // Points over the collider's top, the middle first, then rings farther out: a carpet partly
    // under a sofa still shows an edge a finger can take.
    const AxisBox bounds = collider->Bounds();
    for (int ring = 0; ring <= PRESS_RINGS; ++ring) {
        for (int x = -ring; x <= ring; ++x) {
            for (int z = -ring; z <= ring; ++z) {
                // Only the border of each square is tried, as its inside belongs to earlier rings:
                // 1 point for ring 0, then 8, 16, 24 and 32.
                if (std::max(std::abs(x), std::abs(z)) != ring) {
                    continue;
                }
                // Ring 4 reaches 90% of the extents and x = -2 gives -0.45 of them. The height is
                // also scaled by 0.9, which keeps the point just under the top face.
                const Vec3 fraction(static_cast<float>(x) / PRESS_RINGS, 1.0f,
                                    static_cast<float>(z) / PRESS_RINGS);
                const Vec3 screen =
                    camera->WorldToScreenPoint(bounds.center + 0.9f * fraction * bounds.extents);
                const Vec2 point(screen.x, screen.y);
                // A depth of zero or less is not in front of the camera, where the projected x and
                // y mean nothing.
                if (screen.z <= 0.0f || UiRaycaster::RaycastAll(point)) {
                    continue;
                }
                const SceneObject* hit = _setup.Runtime().Picker().Pick(point);
                // A collider on a child also counts as the object.
                if (hit && (hit == &object || hit->IsChildOf(&object))) {
                    return point;
                }
            }
        }
    }
    return std::nullopt;
}

// Needs the current room, so it may be called only once Prepare has succeeded. The press point is
// written only when an item is returned.
InteriorObjectController* FurnishedLevel::LargestReachableItem(bool carpet, Vec2& pressPoint) {
    std::vector<InteriorObjectController*> items;
    GameplayController::Instance()->CurrentRoom()->GetComponentsInChildren(items, Inactive::Skip);
    std::erase_if(items, [carpet](const InteriorObjectController* item) {
        std::unordered_set<InteriorObjectController*> above;
        return !item->LastSucessfullCells() || item->IsWallItem() || item->IsCarpetItem() != carpet ||
               !item->CheckPlacedObjects(above);
    });
    // Largest first, so the first item with a press point wins. The stable sort leaves items of
    // equal footprint in the order the room lists them, which keeps the choice the same from case
    // to case.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return FootprintCells(*a) > FootprintCells(*b); });
    for (InteriorObjectController* item : items) {
        if (const std::optional<Vec2> point = PressPoint(item->Owner())) {
            pressPoint = *point;
            return item;
        }
    }
    return nullptr;
}

std::optional<Vec2> FurnishedLevel::PointerPlacing(InteriorObjectController& item, Vec3 position) {
    PlacementSearch search(item);
    const std::vector<PlacementSpot> spots = search.FindSpots();
    // A spot matches within a millimetre: one 0.4 mm off is taken, one 2 mm off is not.
    const auto spot = std::find_if(spots.begin(), spots.end(), [&](const PlacementSpot& candidate) {
        return glm::distance(candidate.itemPosition, position) < 1e-3f;
    });
    if (spot == spots.end()) {
        return std::nullopt;
    }
    return spot->pointerPosition;
}

bool FurnishedLevel::PutBack(InteriorObjectController& item, Vec3 restPosition) {
    // When no spot matches, this returns before any input is queued, so the item is still held.
    const std::optional<Vec2> pointer = PointerPlacing(item, restPosition);
    if (!pointer) {
        return false;
    }
    // The move gets a frame of its own, so the game has handled the new finger position before the
    // release arrives.
    Input().QueueMove(*pointer);
    Frame();
    Input().QueueRelease(*pointer);
    Frame();
    Settle();
    // Measured only after settling, since a released item may still be gliding to its place.
    return glm::distance(item.Owner().Position(), restPosition) < 1e-3f;
}

Vec2 FurnishedLevel::ShiftTowardRoomMiddle(const InteriorObjectController& item, float metres) const {
    std::vector<PlacementCell*> cells;
    GameplayController::Instance()->CurrentRoom()->GetComponentsInChildren(cells, Inactive::Skip);
    const int floorLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    Vec3 middle(0.0f);
    int floorCells = 0;
    for (const PlacementCell* cell : cells) {
        if (cell->Owner().Layer() == floorLayer) {
            middle += cell->Owner().Position();
            ++floorCells;
        }
    }
    const Vec3 pivot = item.Owner().Position();
    // With the middle at (2, 0, 3) and the pivot at (0, 0.5, 3), this is (2, 0, 0) once the height
    // is dropped. Two metres then end above the middle, and a longer sweep passes it.
    Vec3 toward = floorCells > 0 ? middle / static_cast<float>(floorCells) - pivot : Vec3(0.0f);
    toward.y = 0.0f;
    const Camera* camera = GameCamera::FindCamera();
    // An item already at the middle has no direction, and normalising a zero vector would give
    // NaN. The caller gets no shift instead.
    if (!camera || glm::length(toward) < 1e-3f) {
        return Vec2(0.0f);
    }
    // Perspective makes pixels per metre vary over the screen, so the offset is exact only when
    // started from the pivot's own screen point.
    const Vec3 from = camera->WorldToScreenPoint(pivot);
    const Vec3 to = camera->WorldToScreenPoint(pivot + glm::normalize(toward) * metres);
    return Vec2(to.x - from.x, to.y - from.y);
}

int FurnishedLevel::PlacementCellDraws() const {
    const std::vector<const MeshRenderer*> renderers = CellRenderers();
    int drawn = 0;
    // Reads the last list presented, so a Render must come first, with no game frame in between
    // that could move the cells. A draw counts once for each renderer whose matrix it shares.
    for (const MeshDraw& draw : _presenter->LastList().meshes) {
        drawn +=
            static_cast<int>(std::count_if(renderers.begin(), renderers.end(), [&](const MeshRenderer* r) {
                return SameMatrix(r->Owner().LocalToWorld(), draw.world);
            }));
    }
    return drawn;
}

int FurnishedLevel::PlacementCellMeshes() const {
    // Includes disabled renderers and looks at no draws. If this is 0, a PlacementCellDraws of 0
    // proves nothing.
    return static_cast<int>(CellRenderers().size());
}

} // namespace furnish
