#pragma once

// Marks a group of surface cells: every surface cell sits below one group
// marker, and the placement rules decide by groups which surfaces an item may
// stand on.

#include "engine/scene/Component.h"

namespace furnish {

class PlacementCell;
template <typename T>
class ComponentType;

class ConnectingCellsParent : public Component {
public:
    // Declared so that subclasses can name it as their base.
    static void Describe(ComponentType<ConnectingCellsParent>& type);

    // The group of a cell: the nearest group marker on the cell's own object or on one of its
    // ancestors, or null when there is none.
    static ConnectingCellsParent* Of(const PlacementCell& cell);
};

} // namespace furnish
