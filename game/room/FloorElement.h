#pragma once

// Marks a piece of a room's floor. It carries no data and does nothing at run
// time; it only lets authoring tools and content checks find the floor parts.

#include "engine/scene/Component.h"

namespace furnish {

class FloorElement : public Component {};

} // namespace furnish
