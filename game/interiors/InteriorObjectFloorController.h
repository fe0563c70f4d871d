#pragma once

// Items that stand on floor groups only: cells of ignored floor groups are
// accepted wherever they lie, all other cells must share one floor group.

#include "game/interiors/InteriorObjectController.h"

namespace furnish {

class ConnectingCellsParent;
class PlacementCell;

template <typename T>
class ComponentType;

class InteriorObjectFloorController : public InteriorObjectController {
public:
    // Content fields: those of the base class.
    static void Describe(ComponentType<InteriorObjectFloorController>& type);

protected:
    // Valid when every footprint cell has a floor-group target cell, free or held by a wall item or carpet.
    bool UpdatePositionInternal() const override;
    // The group part of the floor rule: false when the cell has no floor group, or when its
    // group is not ignored and differs from the reference group, which the first such group
    // becomes.
    static bool CheckFloorGroup(const PlacementCell& cell, const ConnectingCellsParent*& referenceGroup);
};

} // namespace furnish
