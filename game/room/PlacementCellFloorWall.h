#pragma once

// A floor cell along a wall; it adds nothing to a floor cell.

#include "game/room/PlacementCellFloor.h"

namespace furnish {

class PlacementCellFloorWall : public PlacementCellFloor {
public:
    // Declares the base, so references to a PlacementCellFloor accept this kind.
    static void Describe(ComponentType<PlacementCellFloorWall>& type);
};

} // namespace furnish
