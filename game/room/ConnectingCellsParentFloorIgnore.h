#pragma once

// Marks a group of floor cells that a floor item or carpet may cover together
// with any other floor group (the strip along a wall, for instance).

#include "game/room/ConnectingCellsParentFloor.h"

namespace furnish {

class ConnectingCellsParentFloorIgnore : public ConnectingCellsParentFloor {
public:
    // Declares the base, so references to a floor group accept this kind.
    static void Describe(ComponentType<ConnectingCellsParentFloorIgnore>& type);
};

} // namespace furnish
