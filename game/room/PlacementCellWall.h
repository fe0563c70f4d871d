#pragma once

// A footprint cell of a wall item. Its collider is a sensor volume reaching
// back toward the wall behind the item; the cell touches a wall when that
// volume, where the item stands now, overlaps a solid collider on a layer the
// cell's own layer collides with. The answer is asked of the physics at the
// moment it is read, so it always belongs to the item's current pose, never to
// an earlier frame.

#include "game/room/PlacementCell.h"

namespace furnish {

class PlacementCellWall : public PlacementCell {
public:
    // Declares the base, so references to a PlacementCell accept this kind.
    static void Describe(ComponentType<PlacementCellWall>& type);

    // Whether the cell's sensor volume touches a wall now; false for a cell without an active
    // collider.
    bool IsOnWall() const;
};

} // namespace furnish
