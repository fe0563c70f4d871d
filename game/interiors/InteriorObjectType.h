#pragma once

// Names the kinds of furnishing items for content and tools. Behaviour comes
// from the item's controller class, not from this value, and carpets have no
// value of their own.

namespace furnish {

enum class InteriorObjectType {
    OnlyFloor = 0, // stands on floor groups only
    General = 1,   // stands on the floor or on other items' tops
    Wall = 2,      // stands against a wall
};

} // namespace furnish
