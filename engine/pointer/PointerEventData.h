#pragma once

// What a pointer handler learns about one pointer event. Positions are screen
// pixels counted from the lower-left corner, the convention of every screen
// position in the engine.

#include "engine/core/Math.h"

namespace furnish {

struct PointerEventData {
    Vec2 position{0.0f};      // where the pointer is now
    Vec2 delta{0.0f};         // movement since the previous event of this pointer
    Vec2 pressPosition{0.0f}; // where this pointer went down
    int pointerId = 0;        // which finger or mouse button; ids are chosen by the platform
};

} // namespace furnish
