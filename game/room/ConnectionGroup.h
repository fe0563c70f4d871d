#pragma once

// Marks a group of connected surfaces in content. No code consults it; it is
// kept so that authored rooms and items load with the marker they carry.

#include "engine/scene/Component.h"

namespace furnish {

class ConnectionGroup : public Component {};

} // namespace furnish
