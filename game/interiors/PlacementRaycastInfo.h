#pragma once

// What one footprint cell of a dragged item sees below it: the cell's own
// transform (the start of its downward rays), the surface cell found there and
// the latest hits of its two rays.

#include "engine/core/Object.h"
#include "engine/physics/RayHit.h"

namespace furnish {

class PlacementCell;
class SceneObject;

struct PlacementRaycastInfo {
    // The footprint cell's transform; its world position is where the rays start.
    Ref<SceneObject> _raycastTransform;
    // The surface cell found below; empty when the ray found none.
    Ref<PlacementCell> _targetCell;
    // The latest hit on the resting items' layer.
    RayHit _objectHitInfo;
    // The latest hit on the surface-cell layers.
    RayHit _connectingSurfaceHitInfo;
};

} // namespace furnish
