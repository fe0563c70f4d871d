#pragma once

// The layers the engine's physics and input tests put colliders on. The engine
// names only "Default" and "UI"; these tests name a room's layers the way a
// game would, at slots above the engine's own.

#include "engine/physics/PhysicsLayers.h"

namespace furnish::test {

inline void NameTestLayers() {
    const char* const names[] = {"Floor",
                                 "ConnectingSurfaceFloor",
                                 "ConnectingSurface",
                                 "InteractiveObject",
                                 "InteractiveObjectWall",
                                 "MovingObject"};
    for (int index = 0; index < 6; ++index) {
        PhysicsLayers::SetLayerName(8 + index, names[index]);
    }
}

} // namespace furnish::test
