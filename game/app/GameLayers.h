#pragma once

// The game's physics layers, which content, item templates and ray masks name:
// "Floor" (8, the room's floor), "ConnectingSurfaceFloor" (9, the floor's
// cells), "ConnectingSurface" (10, the cells on items), "InteractiveObject"
// (11, placed items), "InteractiveObjectWall" (12, placed wall items) and
// "MovingObject" (13, the item in the hand). They sit above the engine's own
// slots (0 to 7), so an engine layer added later never renumbers them.

namespace furnish {

// Names the game's layers in the physics layer table; naming them again changes nothing.
void NameGameLayers();

} // namespace furnish
