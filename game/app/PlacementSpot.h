#pragma once

// One valid spot a placement search found for a lifted item: where the
// finger goes to reach it, where the item then stands, the cells a release
// there claims, and what the search weighed when it ranked the spot.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace furnish {

class PlacementCell;

struct PlacementSpot {
    // The finger's screen position in pixels (the evaluated point minus the item's finger offset).
    Vec2 pointerPosition{0.0f};
    // Where the item stands once the spot is evaluated (snapped onto the grid).
    Vec3 itemPosition{0.0f};
    // The cells a release here claims, in footprint order.
    std::vector<Ref<PlacementCell>> cells;
    // Closed cell sides around the spot: room edges, group edges and cells held against this item.
    int contact = 0;
    // Whether the spot lies on another item's top surface.
    bool onTop = false;
    // Whether the item would stand over the spawn point, where the next items come out.
    bool coversSpawn = false;
};

} // namespace furnish
