#pragma once

// A square cell items stand on: a small scene object with a collider that
// records which items occupy it. Surface cells lie on a room's floor and on
// items' tops; footprint cells are laid out under a dragged item.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace furnish {

class InteriorObjectController;
template <typename T>
class ComponentType;

class PlacementCell : public Component {
public:
    // Declared so that references to a placement cell accept every kind of cell.
    static void Describe(ComponentType<PlacementCell>& type);

    // The item that most recently claimed the cell, or null (also once that item is destroyed).
    InteriorObjectController* PlacedObject() const { return _placedObject.Get(); }
    // Replaces the most recent claimant without touching PlacedObjects.
    void SetPlacedObject(InteriorObjectController* placedObject);
    // Every item that currently claims the cell, in the order of claiming, once per claim.
    const std::vector<Ref<InteriorObjectController>>& PlacedObjects() const { return _placedCells; }

    // An item claims the cell: it becomes PlacedObject and is appended to PlacedObjects.
    void Claim(InteriorObjectController& item);
    // An item releases the cell: the item's first entry leaves PlacedObjects (nothing leaves when
    // the item is not listed), and PlacedObject becomes the latest remaining claimant that still
    // exists, or none. Releasing never frees what another item holds.
    void Release(const InteriorObjectController& item);

private:
    Ref<InteriorObjectController> _placedObject;
    std::vector<Ref<InteriorObjectController>> _placedCells; // created with the cell, never replaced
};

} // namespace furnish
