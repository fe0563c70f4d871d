#pragma once

// Marks a group of floor cells; only floor items and carpets require it.

#include "game/room/ConnectingCellsParent.h"

namespace furnish {

class ConnectingCellsParentFloor : public ConnectingCellsParent {
public:
    // Declares the base, so references to a group accept this kind.
    static void Describe(ComponentType<ConnectingCellsParentFloor>& type);
};

} // namespace furnish
