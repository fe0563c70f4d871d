/*
 * Finds places for a lifted item by trying it in the room, so the item's own placement rules
 * decide what is valid. For each candidate cell FindSpots works out the pointer position that
 * would bring the item there, and Evaluate moves the item as a drag would. Valid results are
 * described, freed of duplicates and sorted. The search works on the real item: it ends on the
 * best spot, or in the state of the last try when none was valid.
 */
#include "game/app/PlacementSearch.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/DimensionsCell.h"
#include "game/room/PlacementCell.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace furnish {

namespace {
constexpr float FLOOR_RAY_LENGTH = 50.0f;   // the reach of a drag's pointer ray onto the floor
constexpr float FLOOR_PROBE_LIFT = 5.0f;    // the floor is looked for from this far above a cell
constexpr float LATTICE_STEP = 0.05f;       // positions are compared on a 5 cm lattice
constexpr std::size_t RESERVED_SPOTS = 256; // more than the cells of any room

int LatticeIndex(float coordinate) {
    return static_cast<int>(std::lround(coordinate / LATTICE_STEP));
}

// The cell's extent along x and z, from its collider; one lattice step when it has none.
Vec2 CellSize(const PlacementCell& cell) {
    if (const BoxCollider* collider = cell.Owner().GetComponent<BoxCollider>()) {
        const Vec3 size = collider->Bounds().Size();
        return {size.x, size.z};
    }
    return Vec2(LATTICE_STEP);
}
} // namespace

// Finds cells by place within their group. Height is not part of the key, so cells of different
// groups stay apart even when one lies above the other.
class PlacementSearch::CellLattice {
public:
    using Key = std::tuple<const ConnectingCellsParent*, int, int>;

    explicit CellLattice(const std::vector<PlacementCell*>& cells) {
        for (PlacementCell* cell : cells) {
            // emplace keeps the first cell at a key. CandidateCells puts higher cells first where
            // x and z agree, so the highest one of a group is kept.
            _cells.emplace(KeyOf(*cell, Vec2(0.0f)), cell);
        }
    }
    // The key of the place one step `offset` away from the cell, in the cell's own group.
    static Key KeyOf(const PlacementCell& cell, Vec2 offset) {
        const Vec3 position = cell.Owner().Position();
        return {ConnectingCellsParent::Of(cell), LatticeIndex(position.x + offset.x),
                LatticeIndex(position.z + offset.y)};
    }
    // The cell at the key, or null when the group has none there.
    const PlacementCell* Find(const Key& key) const {
        const auto found = _cells.find(key);
        return found != _cells.end() ? found->second : nullptr;
    }

private:
    std::map<Key, const PlacementCell*> _cells;
};

PlacementSearch::PlacementSearch(InteriorObjectController& item) : _item(item) {}

std::string PlacementSearch::CellName(const PlacementCell& cell) {
    std::string path = cell.Owner().Path();
    const GameplayController* gameplay = GameplayController::Instance();
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (room && cell.Owner().IsChildOf(room)) {
        // The extra character is the separator after the room's path: a room path of 9 characters
        // removes 10. Without a current room, or for a cell outside it, the full path stays.
        path.erase(0, room->Path().size() + 1);
    }
    return path;
}

// Validity is read back from the item after the move, so each call changes the item's state, also
// when the answer is false.
bool PlacementSearch::Evaluate(Vec2 pointerPosition) {
    const Vec2 offset = _item.FingerOffset();
    ++_evaluatedCount;
    _item.UpdatePosition(Vec3(pointerPosition.x + offset.x, pointerPosition.y + offset.y, 0.0f));
    return _item.RaycastInfo()._isValid;
}

// Runs the whole search. The item already stands on the returned spot, because FindSpots evaluates
// the front one again before it returns.
std::optional<PlacementSpot> PlacementSearch::FindBest() {
    std::vector<PlacementSpot> spots = FindSpots();
    if (spots.empty()) {
        return std::nullopt;
    }
    return std::move(spots.front());
}

std::vector<PlacementSpot> PlacementSearch::FindSpots() {
    // The count covers one search, including the final Evaluate that returns the item to the best
    // spot.
    _evaluatedCount = 0;
    const Camera* camera = GameCamera::FindCamera();
    const DimensionsCell* footprint = _item.Footprint();
    if (!camera || !footprint || footprint->ConnectionPlacements().empty() ||
        !footprint->ConnectionPlacements().front()) {
        Log::Warning("no placement search for '{}': it needs a game camera and a footprint with cells",
                     _item.Owner().Path());
        return {};
    }
    if (!_item.IsDragging()) {
        Log::Warning("no placement search for '{}': it is not lifted", _item.Owner().Path());
        return {};
    }
    // The snap puts the first footprint cell over its target cell, so a candidate cell is reached
    // by the floor point that lies this far from it.
    const Vec3 anchor =
        footprint->ConnectionPlacements().front()->Owner().Position() - _item.Owner().Position();
    const std::vector<PlacementCell*> candidates = CandidateCells();
    const CellLattice lattice(candidates);
    const Vec2 screenSize = Screen::Size();
    const LayerMask floorMask = LayerMask::GetMask({"Floor"});

    std::vector<PlacementSpot> spots;
    spots.reserve(RESERVED_SPOTS);
    std::set<std::vector<const PlacementCell*>> seen;
    for (const PlacementCell* candidate : candidates) {
        const Vec3 target = candidate->Owner().Position();
        // With an anchor x of 0.4 and a target x of 2.0 the ray goes down at 1.6, where the item's
        // origin must be for its first footprint cell to meet the target. The mask holds the floor
        // alone, so furniture in between does not stop the ray.
        const Ray probe{Vec3(target.x - anchor.x, target.y + FLOOR_PROBE_LIFT, target.z - anchor.z),
                        Vec3(0.0f, -1.0f, 0.0f)};
        const RayHit floor = Physics::Raycast(probe, FLOOR_RAY_LENGTH, floorMask);
        if (!floor.collider) {
            continue;
        }
        const Vec3 screen = camera->WorldToScreenPoint(floor.point);
        // Evaluate adds the finger offset again, so it is taken off here. For a floor point at
        // (300, 200) on screen and an offset of (0, 40), the pointer is (300, 160) and the item is
        // sent to (300, 200).
        const Vec2 pointer = Vec2(screen.x, screen.y) - _item.FingerOffset();
        // A depth of zero or less means the point is not in front of the camera. The upper bounds
        // are exclusive: on a screen 1080 wide, x = 1080 is already outside.
        const bool reachable = screen.z > 0.0f && pointer.x >= 0.0f && pointer.y >= 0.0f &&
                               pointer.x < screenSize.x && pointer.y < screenSize.y;
        if (!reachable || !Evaluate(pointer)) {
            continue;
        }
        PlacementSpot spot = DescribeSpot(pointer, lattice);
        std::vector<const PlacementCell*> cells;
        for (const Ref<PlacementCell>& cell : spot.cells) {
            cells.push_back(cell.Get());
        }
        // Different candidates can snap the item onto the same cells. Sorting makes {A, B} and {B,
        // A} the same key, and the spot found first is kept.
        std::sort(cells.begin(), cells.end());
        if (seen.insert(std::move(cells)).second) {
            spots.push_back(std::move(spot));
        }
    }

    const bool prefersTops = !_item.IsWallItem() && !_item.IsCarpetItem();
    // Keeping the spawn point free outweighs the rest: a spot that covers it with contact 6 comes
    // after a free one with contact 1. Ties keep the candidate order, so the result is repeatable.
    std::stable_sort(spots.begin(), spots.end(),
                     [prefersTops](const PlacementSpot& a, const PlacementSpot& b) {
                         if (a.coversSpawn != b.coversSpawn) {
                             return !a.coversSpawn;
                         }
                         if (prefersTops && a.onTop != b.onTop) {
                             return a.onTop;
                         }
                         return a.contact > b.contact;
                     });
    if (!spots.empty()) {
        // The loop left the item at the last candidate tried, so it is moved back to the winner
        // here.
        Evaluate(spots.front().pointerPosition);
    }
    return spots;
}

std::vector<PlacementCell*> PlacementSearch::CandidateCells() const {
    const GameplayController* gameplay = GameplayController::Instance();
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (!room) {
        return {};
    }
    // The same surfaces the item's footprint rays look at: floor cells only for wall items and
    // carpets, item tops as well for the others.
    const int floorLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    const int topLayer = _item.IsWallItem() || _item.IsCarpetItem()
                             ? floorLayer
                             : PhysicsLayers::LayerFromName("ConnectingSurface");
    std::vector<PlacementCell*> all;
    room->GetComponentsInChildren(all, Inactive::Skip);
    std::vector<PlacementCell*> cells;
    for (PlacementCell* cell : all) {
        const SceneObject& object = cell->Owner();
        const bool surface = object.Layer() == floorLayer || object.Layer() == topLayer;
        // The item's own surface cells move with it and must not become targets for it.
        if (surface && !object.IsChildOf(&_item.Owner())) {
            cells.push_back(cell);
        }
    }
    // Negated indices sort in descending order, by z, then x, then y: z = 2.0 gives -40 and comes
    // before z = 1.0 with -20. Comparing indices instead of raw floats keeps cells of one row
    // together despite rounding noise.
    auto order = [](const PlacementCell* cell) {
        const Vec3 position = cell->Owner().Position();
        return std::make_tuple(-LatticeIndex(position.z), -LatticeIndex(position.x),
                               -LatticeIndex(position.y));
    };
    std::stable_sort(cells.begin(), cells.end(), [&order](const PlacementCell* a, const PlacementCell* b) {
        return order(a) < order(b);
    });
    return cells;
}

// Reads the item's current position and raycast results, so it has to follow a successful Evaluate
// of the same pointer position.
PlacementSpot PlacementSearch::DescribeSpot(Vec2 pointerPosition, const CellLattice& surface) const {
    PlacementSpot spot;
    spot.pointerPosition = pointerPosition;
    spot.itemPosition = _item.Owner().Position();
    const int topLayer = PhysicsLayers::LayerFromName("ConnectingSurface");
    std::set<CellLattice::Key> claimed;
    for (const PlacementRaycastInfo& info : _item.RaycastInfo()._placementInfos) {
        if (PlacementCell* cell = info._targetCell.Get()) {
            spot.cells.push_back(cell);
            // All claimed keys are gathered before the neighbours are looked at, so that sides
            // between two of the item's own cells can be left out.
            claimed.insert(CellLattice::KeyOf(*cell, Vec2(0.0f)));
            spot.onTop = spot.onTop || cell->Owner().Layer() == topLayer;
        }
    }
    for (const Ref<PlacementCell>& cell : spot.cells) {
        const Vec2 size = CellSize(*cell);
        // The y of these steps is the cell's extent along z, which is how KeyOf applies it.
        for (const Vec2 step :
             {Vec2(size.x, 0.0f), Vec2(-size.x, 0.0f), Vec2(0.0f, size.y), Vec2(0.0f, -size.y)}) {
            const CellLattice::Key key = CellLattice::KeyOf(*cell, step);
            if (claimed.contains(key)) {
                continue;
            }
            const PlacementCell* neighbour = surface.Find(key);
            // A side counts when the group has no cell there or the cell is taken. Two cells in a
            // row have eight sides, two of them inner and skipped; in the corner of an otherwise
            // empty floor they score 3, two along one wall and one at the other.
            spot.contact += !neighbour || _item.IsCellTaken(*neighbour) ? 1 : 0;
        }
    }
    const GameplayController* gameplay = GameplayController::Instance();
    // Only x and z are compared, and the edge counts as covered: an item 0.8 wide at x = 1.0 spans
    // 0.6 to 1.4. Without a spawn object the flag keeps its initial value.
    if (const SceneObject* spawn = gameplay ? gameplay->ObjectFinalSpawnTransform() : nullptr) {
        const Vec3 half = _item.ObjectBounds().Size() / 2.0f;
        const Vec3 point = spawn->Position();
        spot.coversSpawn = std::abs(point.x - spot.itemPosition.x) <= half.x &&
                           std::abs(point.z - spot.itemPosition.z) <= half.z;
    }
    return spot;
}

} // namespace furnish
