#pragma once

// The component on every furnishing item: turns the player's finger into a
// position in the room, snaps the item onto the cell grid, tells valid spots
// from invalid ones, claims cells, and reports placements.
//
// Contract used by the level flow (the box that unpacks the item) and the
// hand overlay; the interiors folder completes this class.

#include "engine/core/Event.h"
#include "engine/input/IPointerHandler.h"
#include "engine/scene/Component.h"

namespace furnish {

template <typename T>
class ComponentType;

class InteriorObjectController : public Component, public IPointerHandler {
public:
    // Raised on every release at a valid spot.
    Event<> OnPlaced;
    // Raised when any item is lifted (true) or released (false).
    static inline Event<InteriorObjectController*, bool> OnActivityChanged;

    // Sets up finger offset, camera, bounds, footprint and evaluation records.
    void Initialize();
    // Fits the item's bounds to a quarter turn about the vertical axis.
    void Recalculate();
    // Moves the item into the current room at the spawn point and makes it draggable; idempotent.
    void Activate();

    static void Describe(ComponentType<InteriorObjectController>& type);
};

} // namespace furnish
