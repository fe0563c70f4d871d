/*
 * Checks a content folder and gathers one line of text for each problem it finds. Run drives the
 * work: materials, settings and sounds first, then the two footprints, then the templates, scenes
 * and levels. Problems collect in _faults, so one bad file does not keep the next from being
 * checked. The footprints must precede the templates, because CheckRoom and CheckItem compare
 * against the cell measures that CheckFootprint stores. CheckTemplate picks between those two by
 * the controller on the template's root, and TemplateView supplies the objects, raw field values
 * and paths that the checks and messages use.
 */
#include "apps/furnish-content/ContentChecker.h"

#include "apps/furnish-content/TemplateView.h"
#include "apps/furnish/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/SceneContent.h"
#include "engine/content/Template.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gameplay/LevelsController.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/DimensionsCell.h"
#include "game/room/DimensionsCellWall.h"
#include "game/room/FloorCreater.h"
#include "game/room/PlacementCell.h"
#include "game/room/PlacementCellWall.h"
#include "game/room/RoomDesignObject.h"
#include "game/room/RoomObjectController.h"
#include "game/room/WallObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

namespace furnish {

namespace {
namespace fs = std::filesystem;

// Slack for comparing positions and sizes that went through float arithmetic, in the same unit as
// the coordinates.
constexpr float TOLERANCE = 0.01f;
// No room, item or camera of the game lies or reaches farther than this from the origin, in metres;
// a number past it is a slip that would put things where no camera or finger can reach.
constexpr float DISTANCE_LIMIT = 1000.0f;

// Takes the absolute value, so positions on either side of the origin pass; NaN and infinity do
// not.
bool IsSoundLength(float value) {
    return std::isfinite(value) && std::fabs(value) <= DISTANCE_LIMIT;
}

// Stricter than IsSoundLength alone: a size of zero or below on any axis is refused as well.
bool IsSoundSize(Vec3 size) {
    return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f && IsSoundLength(size.x) &&
           IsSoundLength(size.y) && IsSoundLength(size.z);
}

// How many different values the coordinates take, counting values closer than TOLERANCE as one.
std::size_t DistinctValues(std::vector<float> values) {
    // Sorting puts near-equal values side by side, so comparing neighbours is enough. For 0.75,
    // 0.25 and 0.255 the sorted gaps are 0.005 and 0.495; only the second exceeds TOLERANCE, which
    // gives 2.
    std::sort(values.begin(), values.end());
    std::size_t count = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index == 0 || values[index] - values[index - 1] > TOLERANCE) {
            ++count;
        }
    }
    return count;
}

// The integer nearest to the value with halves to the even neighbour: the footprint's cell count.
int RoundHalfToEven(float value) {
    // std::round takes halves away from zero, so exact halves are handled apart: 2.5 is halved to
    // 1.25, rounded to 1 and doubled to 2, while 3.5 goes through 1.75 and 2 to 4. A value of 0.5
    // ends at 0.
    if (std::fabs(value - std::trunc(value)) == 0.5f) {
        return static_cast<int>(2.0f * std::round(value * 0.5f));
    }
    return static_cast<int>(std::round(value));
}

std::string Describe(Vec3 value) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", value.x, value.y, value.z);
}

// The nearest cell group on the object or above it, as the placement rules look it up.
const ConnectingCellsParent* GroupOf(const SceneObject& cell) {
    // Starts at the cell itself, so a group on the same object wins over one on a parent.
    for (const SceneObject* current = &cell; current; current = current->Parent()) {
        if (const ConnectingCellsParent* group = current->GetComponent<ConnectingCellsParent>()) {
            return group;
        }
    }
    return nullptr;
}

// The template a TemplateRef field names, or null.
const Template* TemplateField(const TemplateView& view, std::size_t component, std::string_view field) {
    const ContentValue* value = view.Field(component, field);
    if (!value) {
        return nullptr;
    }
    // get_if gives null when the field holds some other kind of value, so a field of the wrong
    // kind looks the same to the caller as one that is not set.
    const auto* reference = std::get_if<TemplateRef>(&value->data);
    return reference ? reference->Get() : nullptr;
}
} // namespace

ContentChecker::ContentChecker(std::string contentRoot) : _content(std::move(contentRoot)) {}

// An empty `object` drops the middle part, for faults that concern the file as a whole.
void ContentChecker::Fault(const std::string& file, const std::string& object, const std::string& problem) {
    _faults.push_back(object.empty() ? fmt::format("{}: {}", file, problem)
                                     : fmt::format("{}: {}: {}", file, object, problem));
}

// Lists the .json files below a content folder, subfolders included, as names without the
// extension and with forward slashes: templates/rooms/kitchen.json becomes "rooms/kitchen". These
// are the names the loaders are then given.
std::vector<std::string> ContentChecker::Names(const std::string& folder) {
    std::vector<std::string> names;
    const fs::path directory = fs::path(_content.GetResources().Root()) / folder;
    std::error_code error;
    // The error_code overloads keep the file system from throwing here. A folder that does not
    // exist sets `error` at once, so the loop never runs and the list comes back empty.
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        if (it->is_regular_file(unreadable) && it->path().extension() == ".json") {
            names.push_back(it->path().lexically_relative(directory).replace_extension().generic_string());
        }
    }
    // Directory order is unspecified; sorting keeps the report in the same order from run to run
    // and lets it be compared.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ContentChecker::Run() {
    // A second call would otherwise repeat the faults of the first.
    _faults.clear();
    // Without the materials every template that draws something fails too; the cause is listed
    // after those faults, where a reader of the report looks first.
    // The library is the process's; what an earlier content left there must not hide a material
    // this content lacks.
    MaterialLibrary::Clear();
    // Only kept here; it is tested at the end of Run, and a failure does not stop the other
    // checks.
    const Result<void> materials = _content.LoadMaterials();
    // The settings the content ships with, read as the game reads them at start.
    Settings settings;
    if (Result<void> loaded = LoadGameSettings(settings, "", _content.GetResources().Root()); !loaded) {
        _faults.push_back(loaded.Error());
    }
    CheckSounds();
    // Footprints first: items are measured with their cells.
    CheckFootprint(FOOTPRINT, false);
    CheckFootprint(WALL_FOOTPRINT, true);
    for (const std::string& name : Names("templates")) {
        // Counted before loading, so templates that fail to load are included in the total.
        ++_templateCount;
        Result<TemplateRef> loaded = _content.GetResources().LoadTemplate(name);
        if (!loaded) {
            _faults.push_back(loaded.Error());
            continue;
        }
        CheckTemplate(*loaded.Value().Get());
    }
    const std::vector<std::string> scenes = Names("scenes");
    // Without this test a missing first scene would go unnoticed, since the loop below visits only
    // the scenes that exist.
    if (std::find(scenes.begin(), scenes.end(), GAME_SCENE) == scenes.end()) {
        Fault(_content.GetResources().SceneFile(GAME_SCENE), "", "the game's first scene is missing");
    }
    for (const std::string& name : scenes) {
        ++_sceneCount;
        CheckScene(name);
    }
    for (const std::string& name : Names("levels")) {
        ++_levelCount;
        CheckLevel(name);
    }
    if (!materials) {
        _faults.push_back(materials.Error());
    }
    return _faults;
}

// Checks one footprint template and, if it gets to the end, stores the size of its cell, plus the
// height span of its sensors for a wall. An early return stores nothing; the room and item checks
// test the optional and leave out the comparisons that need it.
void ContentChecker::CheckFootprint(const char* name, bool isWall) {
    Resources& resources = _content.GetResources();
    const std::string file = resources.TemplateFile(name);
    Result<TemplateRef> loaded = resources.LoadTemplate(name);
    if (!loaded) {
        _faults.push_back(loaded.Error());
        return;
    }
    const TemplateView view(loaded.Value()->Tree());
    const SceneObject& root = *view.Roots().front();
    const DimensionsCell* footprint = root.GetComponent<DimensionsCell>();
    // The component is fetched by its base type, which finds the wall kind too. The cast then
    // tells them apart in both directions: a wall component on the floor footprint is as wrong as
    // a plain one on the wall footprint.
    const bool kindMatches =
        footprint && (dynamic_cast<const DimensionsCellWall*>(footprint) != nullptr) == isWall;
    if (!kindMatches) {
        Fault(file, root.Name(),
              isWall ? "needs a DimensionsCellWall on its root" : "needs a DimensionsCell on its root");
        return;
    }
    const std::size_t component = static_cast<std::size_t>(view.IndexOf(*footprint));
    // Reported without returning, because the cell can still be measured when the quad or the
    // colours are wrong.
    if (!view.LinkedComponent(view.Field(component, "_spriteRenderer"))) {
        Fault(file, root.Name(), "_spriteRenderer names no sprite renderer for the footprint quad");
    }
    const ContentValue* valid = view.Field(component, "_validColor");
    const ContentValue* invalid = view.Field(component, "_invalidColor");
    const Color* validColor = valid ? std::get_if<Color>(&valid->data) : nullptr;
    const Color* invalidColor = invalid ? std::get_if<Color>(&invalid->data) : nullptr;
    // Equal colours are refused because a valid and an invalid placement would then look alike.
    if (!validColor || !invalidColor || *validColor == *invalidColor) {
        Fault(file, root.Name(), "_validColor and _invalidColor must both be set, and differ");
    }
    const Template* cellTemplate = TemplateField(view, component, "_placementCellPrefab");
    if (!cellTemplate) {
        Fault(file, root.Name(), "_placementCellPrefab names no cell template");
        return;
    }
    const TemplateView cellView(cellTemplate->Tree());
    const SceneObject& cell = *cellView.Roots().front();
    const MeshRenderer* renderer = cell.GetComponent<MeshRenderer>();
    const Vec3 size = renderer ? renderer->WorldBounds().Size() : Vec3(0.0f);
    // Only x and z matter for the grid, so a flat cell with no height passes. Written as a negated
    // "greater than" so that NaN fails too.
    if (!(size.x > 0.0f && size.z > 0.0f)) {
        Fault(cellTemplate->File(), cell.Name(),
              "needs a mesh renderer on its root whose bounds give the cell size");
        return;
    }
    // From here on the cell template is the one at fault, so messages name its file rather than
    // the footprint's.
    const std::vector<PlacementCell*> cells = TemplateView::All<PlacementCell>(cell);
    if (cells.empty()) {
        Fault(cellTemplate->File(), cell.Name(),
              "carries no PlacementCell, so the footprint would cast no ray");
        return;
    }
    FootprintCell measured{size};
    if (isWall) {
        // The first sensor sets both ends of the span and later ones widen it. Starting from zero
        // instead would pull the span down to the pivot. Sensors reaching from 0.2 to 0.6 and from
        // 0.5 to 1.1 give 0.2 to 1.1.
        bool first = true;
        for (const PlacementCell* placement : cells) {
            const BoxCollider* sensor = placement->Owner().GetComponent<BoxCollider>();
            if (!dynamic_cast<const PlacementCellWall*>(placement) || !sensor || !sensor->IsTrigger()) {
                Fault(cellTemplate->File(), cellView.PathOf(placement->Owner()),
                      "a wall footprint cell needs PlacementCellWall and a trigger BoxCollider to sense the "
                      "wall");
                return;
            }
            // Relative to the cell's pivot, which the footprint puts at the item's pivot height.
            const AxisBox bounds = sensor->Bounds();
            // With the cell's pivot at y = 1 and a sensor from 0.5 to 2, the stored span is -0.5
            // to 1. CheckRoom later adds the height of the floor grid to it.
            const float bottom = bounds.Min().y - cell.Position().y;
            const float top = bounds.Max().y - cell.Position().y;
            measured.sensorBottom = first ? bottom : std::min(measured.sensorBottom, bottom);
            measured.sensorTop = first ? top : std::max(measured.sensorTop, top);
            first = false;
        }
    }
    (isWall ? _wallFootprintCell : _footprintCell) = measured;
}

// Checks the transforms and box colliders of each object in a template or scene. Positions and
// scales are local, so a fault belongs to the object named and not to one of its parents. It never
// stops early: one object can yield several faults.
void ContentChecker::CheckNumbers(const std::string& file, const TemplateView& view) {
    for (std::size_t index = 0; index < view.ObjectCount(); ++index) {
        const SceneObject& object = view.Object(index);
        const Vec3 position = object.LocalPosition();
        const Vec3 scale = object.LocalScale();
        if (!IsSoundLength(position.x) || !IsSoundLength(position.y) || !IsSoundLength(position.z)) {
            Fault(file, view.PathOf(object),
                  fmt::format("position {} lies farther than {} m from its parent", Describe(position),
                              DISTANCE_LIMIT));
        }
        // Zero would flatten the object on that axis. Negative factors pass, since only the
        // magnitude is limited.
        if (!IsSoundLength(scale.x) || !IsSoundLength(scale.y) || !IsSoundLength(scale.z) ||
            scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
            Fault(file, view.PathOf(object),
                  fmt::format("scale {} must be finite and non-zero, at most {}", Describe(scale),
                              DISTANCE_LIMIT));
        }
        // Asks for all the colliders, not just the first, so a doubled one has its numbers checked
        // as well.
        std::vector<BoxCollider*> colliders;
        object.GetComponents(colliders);
        for (const BoxCollider* collider : colliders) {
            if (!IsSoundSize(collider->Size())) {
                Fault(file, view.PathOf(object),
                      fmt::format("BoxCollider size {} must be positive and finite, at most {} m",
                                  Describe(collider->Size()), DISTANCE_LIMIT));
            }
            const Vec3 center = collider->Center();
            if (!IsSoundLength(center.x) || !IsSoundLength(center.y) || !IsSoundLength(center.z)) {
                Fault(file, view.PathOf(object),
                      fmt::format("BoxCollider center {} lies farther than {} m from its object",
                                  Describe(center), DISTANCE_LIMIT));
            }
        }
    }
}

// Runs the checks common to all templates, then those for a room or an item. A template whose root
// has neither controller, a footprint for instance, gets only the common ones.
void ContentChecker::CheckTemplate(const Template& loaded) {
    const TemplateView view(loaded.Tree());
    CheckNumbers(loaded.File(), view);
    // A second component of a kind on one object is one the game never consults: GetComponent
    // answers the first, so a doubled controller or collider acts on half of what it was given.
    std::set<std::pair<std::uint32_t, const ComponentTypeInfo*>> seen;
    // Works on the raw component descriptions, keyed by object index and exact type. emplace
    // reports false when the pair is already there, so three of a kind on one object give two
    // faults. Entries without a type are passed over.
    for (const ComponentDescription& component : loaded.Tree().components) {
        if (component.type && !seen.emplace(component.object, component.type).second) {
            Fault(
                loaded.File(), view.PathOf(view.Object(component.object)),
                fmt::format("holds two {} components; an object takes one of each", component.type->Name()));
        }
    }
    const SceneObject& root = *view.Roots().front();
    if (root.GetComponent<RoomObjectController>()) {
        CheckRoom(loaded, view);
    } else if (root.GetComponent<InteriorObjectController>()) {
        CheckItem(loaded, view);
    }
}

// Needs a RoomObjectController on the root, which CheckTemplate has tested. It first reads the
// grid settings, then measures the grid from the floor cells, and finally checks walls, floor
// surface and wall colliders against that measured grid. Without a single usable floor cell there
// is nothing to measure against, so it stops there.
void ContentChecker::CheckRoom(const Template& loaded, const TemplateView& view) {
    const std::string& file = loaded.File();
    const SceneObject& root = *view.Roots().front();
    const std::size_t controller =
        static_cast<std::size_t>(view.IndexOf(*root.GetComponent<RoomObjectController>()));

    // The floor grid parameters, and the floor cell object whose bounds are the cell size.
    auto* floorCreater =
        dynamic_cast<FloorCreater*>(view.LinkedComponent(view.Field(controller, "_floorCreater")));
    // These zeros mean "not known": later comparisons are skipped while they stand, so one missing
    // link does not set off a chain of further faults.
    Vec3 cellSize(0.0f);
    std::int32_t countX = 0;
    std::int32_t countZ = 0;
    std::string countsAt;
    if (!floorCreater) {
        Fault(file, root.Name(), "_floorCreater names no FloorCreater");
    } else {
        const std::size_t creater = static_cast<std::size_t>(view.IndexOf(*floorCreater));
        const SceneObject* floorObject = view.LinkedObject(view.Field(creater, "_floorObject"));
        const MeshRenderer* renderer = floorObject ? floorObject->GetComponent<MeshRenderer>() : nullptr;
        const std::string where = view.PathOf(floorCreater->Owner());
        if (!renderer) {
            Fault(file, where, "_floorObject names no object with a mesh renderer");
        } else {
            cellSize = renderer->WorldBounds().Size();
        }
        // The seventh character of the field name, X or Z, selects which count is stored. A field
        // that is not set reads as 0 and is reported like any other count below 1.
        for (const char* count : {"_countX", "_countZ"}) {
            const ContentValue* value = view.Field(creater, count);
            const std::int32_t given = value ? std::get<std::int32_t>(value->data) : 0;
            (count[6] == 'X' ? countX : countZ) = given;
            if (given < 1) {
                Fault(file, where,
                      fmt::format("{} must be set to the number of cells it was laid out with", count));
            }
        }
        countsAt = where;
    }
    // Compared only when both sizes are known. Heights may differ, as only x and z shape the grid.
    if (_footprintCell && cellSize.x > 0.0f &&
        (std::fabs(cellSize.x - _footprintCell->size.x) > TOLERANCE ||
         std::fabs(cellSize.z - _footprintCell->size.z) > TOLERANCE)) {
        Fault(file, root.Name(),
              fmt::format("floor cells are {:.2f} x {:.2f} but footprint cells {:.2f} x {:.2f}", cellSize.x,
                          cellSize.z, _footprintCell->size.x, _footprintCell->size.z));
    }

    // Floor cells: every placement cell on the floor layer, with a collider, under a floor group.
    const int floorCellLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    // Grows to enclose the colliders of the accepted floor cells and stays empty if there are
    // none, which is how "has no floor cells" is told from a grid of some size.
    std::optional<AxisBox> grid;
    std::vector<float> cellXs;
    std::vector<float> cellZs;
    for (const PlacementCell* cell : TemplateView::All<PlacementCell>(root)) {
        const SceneObject& object = cell->Owner();
        const BoxCollider* collider = object.GetComponent<BoxCollider>();
        if (object.Layer() != floorCellLayer || !collider) {
            Fault(file, view.PathOf(object),
                  "a floor cell needs a BoxCollider on layer \"ConnectingSurfaceFloor\"");
            // A cell without the right layer or collider is left out of the grid, so the same
            // mistake can also show up below as a count that does not match.
            continue;
        }
        // Reported without skipping: the cell has usable bounds and still counts towards the grid.
        // GroupOf may return null, and the cast then gives null as well.
        if (!dynamic_cast<const ConnectingCellsParentFloor*>(GroupOf(object))) {
            Fault(file, view.PathOf(object),
                  "a floor cell must sit under a ConnectingCellsParentFloor group");
        }
        const AxisBox bounds = collider->Bounds();
        grid = grid ? AxisBox::FromMinMax(glm::min(grid->Min(), bounds.Min()),
                                          glm::max(grid->Max(), bounds.Max()))
                    : bounds;
        // Centres of the collider bounds, not object positions; cells of one column share an x and
        // cells of one row share a z.
        cellXs.push_back(bounds.center.x);
        cellZs.push_back(bounds.center.z);
    }
    // A floor group holds cells only: anything else there is a cell that lost what made it one,
    // most often its "template", and the grid has a hole where it stood.
    for (const ConnectingCellsParentFloor* group : TemplateView::All<ConnectingCellsParentFloor>(root)) {
        const SceneObject& owner = group->Owner();
        // Looks at direct children only, so parts nested inside a cell are not taken for lost
        // cells.
        for (std::size_t index = 0; index < owner.ChildCount(); ++index) {
            const SceneObject& child = *owner.Child(index);
            if (!child.GetComponent<PlacementCell>()) {
                Fault(file, view.PathOf(child),
                      "sits in a floor cell group but is no placement cell (has it lost its \"template\"?)");
            }
        }
    }
    if (!grid) {
        Fault(file, root.Name(), "has no floor cells");
        return;
    }
    // The counts describe the grid as laid out: its columns, its rows, and a cell at each crossing.
    const std::size_t columns = DistinctValues(cellXs);
    const std::size_t rows = DistinctValues(cellZs);
    if (countX >= 1 && countZ >= 1 &&
        (static_cast<std::size_t>(countX) != columns || static_cast<std::size_t>(countZ) != rows ||
         static_cast<std::int64_t>(countX) * countZ != static_cast<std::int64_t>(cellXs.size()))) {
        Fault(file, countsAt,
              fmt::format("_countX {} and _countZ {} do not match the floor cells laid out: {} cells in {} "
                          "columns and {} rows",
                          countX, countZ, cellXs.size(), columns, rows));
    }

    // Walls: an active marker beyond each of the +X and +Z edges of the grid.
    bool hasX = false;
    bool hasZ = false;
    // Lower than any sensible coordinate, so the first active marker replaces it. The values mean
    // something only once hasX or hasZ is true, and the limit checks below test those flags first.
    float maxX = -3.4028235e38f;
    float maxZ = -3.4028235e38f;
    // An inactive marker is ignored. Each active one moves both limits, whichever wall it stands
    // on, and the limit on an axis is the farthest marker less the wall width.
    for (const WallObject* marker : TemplateView::All<WallObject>(root)) {
        if (!TemplateView::ActiveInTree(marker->Owner())) {
            continue;
        }
        const Vec3 p = marker->Owner().Position();
        maxX = std::max(maxX, p.x - RoomObjectController::WALL_WIDTH);
        maxZ = std::max(maxZ, p.z - RoomObjectController::WALL_WIDTH);
        // A marker belongs to the +X wall when its limit lies at or beyond the grid's +X edge and
        // its z falls within the grid's depth. The second condition keeps out a marker that is far
        // enough along x but stands beside the room. The +Z test mirrors this.
        hasX = hasX || (p.x - RoomObjectController::WALL_WIDTH >= grid->Max().x - TOLERANCE &&
                        p.z >= grid->Min().z - TOLERANCE && p.z <= grid->Max().z + TOLERANCE);
        hasZ = hasZ || (p.z - RoomObjectController::WALL_WIDTH >= grid->Max().z - TOLERANCE &&
                        p.x >= grid->Min().x - TOLERANCE && p.x <= grid->Max().x + TOLERANCE);
    }
    if (!hasX) {
        Fault(file, root.Name(), "needs an active WallObject on the +X wall (past the grid's +X edge)");
    }
    if (!hasZ) {
        Fault(file, root.Name(), "needs an active WallObject on the +Z wall (past the grid's +Z edge)");
    }
    // Half a cell of play, or 0.25 when the cell size is unknown. With cells of 0.5 and the grid's
    // edge at 2.0, a limit of 2.2 passes and one of 2.3 is reported.
    const float slack = cellSize.x > 0.0f ? cellSize.x / 2.0f : 0.25f;
    if (hasX && maxX > grid->Max().x + slack) {
        Fault(file, root.Name(),
              fmt::format("the +X limit {:.2f} lies past the grid's edge {:.2f}: items could "
                          "stop short of the wall",
                          maxX, grid->Max().x));
    }
    if (hasZ && maxZ > grid->Max().z + slack) {
        Fault(file, root.Name(),
              fmt::format("the +Z limit {:.2f} lies past the grid's edge {:.2f}: items could "
                          "stop short of the wall",
                          maxZ, grid->Max().z));
    }

    // The floor surface under the whole grid, and wall colliders the wall sensors meet at the limits.
    const int floorLayer = PhysicsLayers::LayerFromName("Floor");
    bool hasSurface = false;
    bool wallAtX = false;
    bool wallAtZ = false;
    // The stored sensor span is relative to the item's pivot, so it is raised here to the top of
    // the floor cells. With that top at 0.1 and a span of -0.5 to 1, a wall must reach from -0.4
    // or lower up to 1.1 or higher. Without a measured wall footprint both ends are the grid's
    // top, and a wall need only include that height.
    const float sensorBottom = grid->Max().y + (_wallFootprintCell ? _wallFootprintCell->sensorBottom : 0.0f);
    const float sensorTop = grid->Max().y + (_wallFootprintCell ? _wallFootprintCell->sensorTop : 0.0f);
    for (const BoxCollider* collider : TemplateView::All<BoxCollider>(root)) {
        const AxisBox bounds = collider->Bounds();
        if (collider->Owner().Layer() == floorLayer) {
            // One collider has to cover the grid alone; two that each cover half of it do not add
            // up.
            hasSurface =
                hasSurface ||
                (bounds.Min().x <= grid->Min().x + TOLERANCE && bounds.Min().z <= grid->Min().z + TOLERANCE &&
                 bounds.Max().x >= grid->Max().x - TOLERANCE && bounds.Max().z >= grid->Max().z - TOLERANCE);
            // A collider on the floor layer is never considered as a wall.
            continue;
        }
        // Triggers, inactive objects and colliders that do not span the sensor heights cannot
        // serve as the wall the sensors are to meet.
        if (collider->IsTrigger() || !TemplateView::ActiveInTree(collider->Owner()) ||
            bounds.Min().y > sensorBottom || bounds.Max().y < sensorTop) {
            continue;
        }
        // The near face must lie on the limit itself, within TOLERANCE, and one collider must run
        // the full depth of the grid. maxX and maxZ are final by now, which is why the markers are
        // read in an earlier loop.
        wallAtX = wallAtX || (std::fabs(bounds.Min().x - maxX) <= TOLERANCE &&
                              bounds.Min().z <= grid->Min().z + TOLERANCE &&
                              bounds.Max().z >= grid->Max().z - TOLERANCE);
        wallAtZ = wallAtZ || (std::fabs(bounds.Min().z - maxZ) <= TOLERANCE &&
                              bounds.Min().x <= grid->Min().x + TOLERANCE &&
                              bounds.Max().x >= grid->Max().x - TOLERANCE);
    }
    if (!hasSurface) {
        Fault(file, root.Name(),
              fmt::format("needs a BoxCollider on layer \"Floor\" covering the cell grid {} to {}",
                          Describe(grid->Min()), Describe(grid->Max())));
    }
    // Asked only when the marker exists; without it there is no limit to compare with, and the
    // missing marker is already reported.
    if (hasX && !wallAtX) {
        Fault(file, root.Name(),
              "needs a wall collider starting at the +X limit along the whole grid, tall enough "
              "for the wall footprint's sensors");
    }
    if (hasZ && !wallAtZ) {
        Fault(file, root.Name(),
              "needs a wall collider starting at the +Z limit along the whole grid, tall enough "
              "for the wall footprint's sensors");
    }

    // Design variants, told apart by their icons.
    const std::vector<RoomDesignObject*> designs = TemplateView::All<RoomDesignObject>(root);
    std::set<std::string> icons;
    for (const RoomDesignObject* design : designs) {
        // The icon's name is inserted only if the icon is set. When two variants share an icon,
        // the first is accepted and the second is the one reported.
        if (!design->Icon().IsSet() || !icons.insert(design->Icon().Name()).second) {
            Fault(file, view.PathOf(design->Owner()), "a design variant needs an icon of its own");
        }
    }
    if (designs.size() < 2 || designs.size() > 4) {
        Fault(file, root.Name(),
              fmt::format("has {} design variants; the picker offers 2 to 4", designs.size()));
    }
}

// Needs an InteriorObjectController on the root, which CheckTemplate has tested. It checks the
// parts found by type on the root, then those found by position: child 0 as the connecting surface
// and child 1 as the model. Last, it works out how many footprint cells the collider covers.
void ContentChecker::CheckItem(const Template& loaded, const TemplateView& view) {
    const std::string& file = loaded.File();
    const SceneObject& root = *view.Roots().front();
    const bool isWall = root.GetComponent<InteriorObjectWallController>() != nullptr;

    const BoxCollider* collider = root.GetComponent<BoxCollider>();
    if (!collider) {
        Fault(file, root.Name(), "needs a BoxCollider on its root: its bounds give the item's size");
    }
    const Animator* animator = root.GetComponent<Animator>();
    // The link is followed step by step, each step yielding null if the one before did: animator,
    // field value, asset link, loaded handle. The pointer form of any_cast gives null for a handle
    // of another type instead of throwing.
    const ContentValue* controllerValue =
        animator ? view.Field(static_cast<std::size_t>(view.IndexOf(*animator)), "controller") : nullptr;
    const auto* controllerLink = controllerValue ? std::get_if<AssetLink>(&controllerValue->data) : nullptr;
    const auto* controller = controllerLink && controllerLink->handle.has_value()
                                 ? std::any_cast<AnimatorControllerAsset::Handle>(&controllerLink->handle)
                                 : nullptr;
    // An index into the controller's parameters; -1 stands for a break anywhere in the chain
    // above.
    const int isTaken =
        controller && *controller ? (*controller)->FindParameter(Animator::StringToHash("IsTaken")) : -1;
    // The order matters: a negative index ends the test before the controller is dereferenced,
    // which would be a null access when there is none.
    if (isTaken < 0 ||
        (*controller)->Parameters()[static_cast<std::size_t>(isTaken)].type != AnimatorParameterType::Bool) {
        Fault(file, root.Name(), "needs an Animator whose controller has the bool parameter \"IsTaken\"");
    }

    if (root.ChildCount() < 2) {
        Fault(file, root.Name(), "needs child 0 (the connecting surface) and child 1 (the model)");
        // Child(0) and Child(1) are read below, so the check cannot go on without them.
        return;
    }
    const SceneObject& surface = *root.Child(0);
    if (!surface.GetComponent<ConnectingCellsParent>()) {
        Fault(file, view.PathOf(surface), "child 0, the connecting surface, needs a cell group marker");
    }
    const int surfaceLayer = PhysicsLayers::LayerFromName("ConnectingSurface");
    // Strict about direct children: any child lacking one of the three, even a purely decorative
    // one, is reported. A surface with no children passes.
    for (std::size_t index = 0; index < surface.ChildCount(); ++index) {
        const SceneObject& cell = *surface.Child(index);
        if (!cell.GetComponent<PlacementCell>() || !cell.GetComponent<BoxCollider>() ||
            cell.Layer() != surfaceLayer) {
            Fault(file, view.PathOf(cell),
                  "every child of the connecting surface needs a PlacementCell and a BoxCollider on layer "
                  "\"ConnectingSurface\"");
        }
    }
    if (TemplateView::All<MeshRenderer>(*root.Child(1)).empty()) {
        Fault(file, view.PathOf(*root.Child(1)), "child 1, the model, draws nothing");
    }

    // The item is measured with the cell of the footprint it is placed with. If that footprint
    // failed its own check the optional is empty and the size test is skipped.
    const std::optional<FootprintCell>& cell = isWall ? _wallFootprintCell : _footprintCell;
    if (collider && cell) {
        const Vec3 size = collider->Bounds().Size();
        // A collider 1.25 wide over cells of 0.5 gives 2.5 and so 2 columns, the half going to the
        // even neighbour; one 0.2 wide gives 0.4 and so 0 columns, which is reported.
        const int columns = RoundHalfToEven(size.x / cell->size.x);
        const int rows = RoundHalfToEven(size.z / cell->size.z);
        if (columns < 1 || rows < 1) {
            Fault(file, root.Name(),
                  fmt::format("its collider {:.2f} x {:.2f} holds {} x {} footprint cells of "
                              "{:.2f}; it needs at least one",
                              size.x, size.z, columns, rows, cell->size.x));
        }
    }
}

// Loads the recipes into a mixer on a silent device, so no audio hardware is needed, and then asks
// for each name in GameSound::ALL. If the recipes fail to load, only that error is listed, since
// the clip test would then say little about what is really missing.
void ContentChecker::CheckSounds() {
    // Synthesised as the game does at start; a content folder without sounds plays silently.
    const fs::path folder = fs::path(_content.GetResources().Root()) / "sounds";
    if (!fs::is_directory(folder)) {
        return;
    }
    AudioMixer mixer(std::make_unique<SilentAudioDevice>());
    if (Result<void> loaded = mixer.LoadRecipes(folder); !loaded) {
        _faults.push_back(loaded.Error());
        return;
    }
    for (std::string_view name : GameSound::ALL) {
        if (!mixer.HasClip(name)) {
            Fault((folder / (std::string(name) + ".json")).string(), "",
                  "the game plays this sound; it is missing");
        }
    }
}

// Every scene has to load and have sensible numbers. The camera and level checks apply to
// GAME_SCENE alone, so other scenes may do without either.
void ContentChecker::CheckScene(const std::string& name) {
    Result<std::shared_ptr<const SceneContent>> scene = _content.GetResources().LoadScene(name);
    if (!scene) {
        _faults.push_back(scene.Error());
        return;
    }
    const TemplateView view(scene.Value()->Tree());
    const std::string file = _content.GetResources().SceneFile(name);
    CheckNumbers(file, view);
    if (name != GAME_SCENE) {
        return;
    }
    for (const std::unique_ptr<SceneObject>& root : view.Roots()) {
        for (const CameraController* cameras : TemplateView::All<CameraController>(*root)) {
            const std::size_t component = static_cast<std::size_t>(view.IndexOf(*cameras));
            for (const char* pose : {"_3dCameraPositionTransform", "_2dCameraPositionTransform"}) {
                const SceneObject* target = view.LinkedObject(view.Field(component, pose));
                // A link that leads nowhere and a pose that is too low are separate faults, and
                // each of the two poses is checked by itself. The height is the world position, so
                // a raised parent counts. The negated comparison also catches NaN.
                if (!target) {
                    Fault(file, view.PathOf(cameras->Owner()), fmt::format("{} names no camera pose", pose));
                } else if (!(target->Position().y > 0.0f)) {
                    Fault(file, view.PathOf(*target),
                          fmt::format("the camera pose ({}) lies at or below the floor: the camera must look "
                                      "down on the room from above",
                                      pose));
                }
            }
        }
    }
    // Summed over all controllers in the scene, so no controller at all and controllers with empty
    // or unset lists end in the same fault.
    std::size_t levels = 0;
    for (const std::unique_ptr<SceneObject>& root : view.Roots()) {
        for (const LevelsController* controller : TemplateView::All<LevelsController>(*root)) {
            const ContentValue* list =
                view.Field(static_cast<std::size_t>(view.IndexOf(*controller)), "_levels");
            levels += list ? std::get<ContentValue::List>(list->data).size() : 0;
        }
    }
    if (levels == 0) {
        Fault(_content.GetResources().SceneFile(name), "",
              "needs a LevelsController with at least one level");
    }
}

// Loads one level and checks that what it refers to is of the right kind: the room by its
// RoomObjectController and each item by its InteriorObjectController. The insides of those
// templates are not examined again here; CheckTemplate does that for the ones under the templates
// folder.
void ContentChecker::CheckLevel(const std::string& name) {
    Result<std::shared_ptr<const LevelSettings>> level = LevelSettings::Load(_content.GetResources(), name);
    if (!level) {
        _faults.push_back(level.Error());
        return;
    }
    const std::string file =
        (fs::path(_content.GetResources().Root()) / "levels" / (name + ".json")).string();
    const LevelSettings& settings = *level.Value();
    if (settings.Interiors().empty()) {
        Fault(file, "interiors", "a level needs at least one item, or its Ready button never shows");
    }
    const TemplateView room(settings.RoomObject()->Tree());
    if (!room.Roots().front()->GetComponent<RoomObjectController>()) {
        Fault(file, "room",
              fmt::format("'{}' is not a room (no RoomObjectController on its root)",
                          settings.RoomObject().Name()));
    }
    // The index in the message is the position in the level's list counted from 0, so interiors[2]
    // is the third entry. A prefab listed twice is reported at both places.
    for (std::size_t index = 0; index < settings.Interiors().size(); ++index) {
        const TemplateRef& prefab = settings.Interiors()[index]._prefab;
        const TemplateView item(prefab->Tree());
        if (!item.Roots().front()->GetComponent<InteriorObjectController>()) {
            Fault(file, fmt::format("interiors[{}]", index),
                  fmt::format("'{}' is not an item (no item controller on its root)", prefab.Name()));
        }
    }
}

} // namespace furnish
