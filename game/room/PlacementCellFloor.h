#pragma once

// A placement cell of a floor; it adds nothing to a plain cell.

#include "game/room/PlacementCell.h"

namespace furnish {

class PlacementCellFloor : public PlacementCell {
public:
    // Declares the base, so references to a PlacementCell accept this kind.
    static void Describe(ComponentType<PlacementCellFloor>& type);
};

} // namespace furnish
