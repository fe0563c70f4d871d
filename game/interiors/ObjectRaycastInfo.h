#pragma once

// The latest evaluation of a dragged item's spot: whether it is valid, the
// clamped floor point under the finger, and one record per footprint cell in
// the footprint's order.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/interiors/PlacementRaycastInfo.h"

#include <vector>

namespace furnish {

class PlacementCell;

struct ObjectRaycastInfo {
    // No records: the state before an item is initialised.
    ObjectRaycastInfo() = default;
    // One record per cell, holding that cell's transform, with no target cell and empty hits.
    explicit ObjectRaycastInfo(const std::vector<Ref<PlacementCell>>& cells);

    // Validity of the latest evaluated spot.
    bool _isValid = false;
    // The clamped floor point under the finger.
    Vec3 _raycastPosition{0.0f};
    // One record per footprint cell, in the order of the footprint's cells.
    std::vector<PlacementRaycastInfo> _placementInfos;
};

} // namespace furnish
