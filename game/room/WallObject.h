#pragma once

// Marks a wall of a room: the marker's world position stands for its wall, and
// the room's limits toward the walls are read from the markers.

#include "engine/scene/Component.h"

namespace furnish {

class WallObject : public Component {};

} // namespace furnish
