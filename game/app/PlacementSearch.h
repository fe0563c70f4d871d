#pragma once

// Finds where a lifted item can be put down, by asking the item itself. Every
// surface cell of the current room that the item's footprint rays could reach
// is a candidate: the search works out the floor point that puts the item's
// first footprint cell over it, projects that point through the game camera,
// takes off the item's finger offset, and evaluates the resulting finger
// position with the item's own UpdatePosition, exactly as a drag there would.
// So validity, clamping and snapping are the game's, never a copy of its rules.
//
// Valid spots are ranked to keep room for the items still to come: spots that
// leave the spawn point free first, then (for general items) other items' tops
// before the floor, then spots that touch more closed cell sides (room and
// group edges, cells held against this kind of item), so items pack against
// walls and each other instead of splitting the free floor. Ties keep a fixed
// candidate order, back (+Z) rows first and +X first within a row, so the same
// room gives the same answer every time.

#include "engine/core/Math.h"
#include "game/app/PlacementSpot.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace furnish {

class Camera;
class InteriorObjectController;
class PlacementCell;

class PlacementSearch {
public:
    // A search for the item, which must be lifted (pressed, and dragging) in the current room.
    explicit PlacementSearch(InteriorObjectController& item);

    // Evaluates the spot under a finger position the way a drag there does; true when the item
    // reports it valid.
    bool Evaluate(Vec2 pointerPosition);
    // Every valid spot of the current room, best first, each reachable with a finger on screen.
    // The item is left evaluated at the best spot, so a release puts it there; with no valid
    // spot it is left at the last candidate tried.
    std::vector<PlacementSpot> FindSpots();
    // The best spot of FindSpots, or none when the room holds no valid spot for the item.
    std::optional<PlacementSpot> FindBest();
    // How many finger positions the last FindSpots evaluated.
    std::size_t EvaluatedCount() const { return _evaluatedCount; }

    // The cell's path below the current room ("Cells/Floor/Cell_03_04",
    // "Table/ConnectingSurface/Cell_00_00"), which names it in reports; its whole path when it lies outside
    // the room.
    static std::string CellName(const PlacementCell& cell);

private:
    // The surface cells by group and lattice position, for looking up a cell's neighbours.
    class CellLattice;

    // The room's surface cells that this item's footprint rays can hit, in candidate order.
    std::vector<PlacementCell*> CandidateCells() const;
    // The spot the item was just evaluated at, ranked against the given surface cells.
    PlacementSpot DescribeSpot(Vec2 pointerPosition, const CellLattice& surface) const;

    InteriorObjectController& _item;
    std::size_t _evaluatedCount = 0;
};

} // namespace furnish
