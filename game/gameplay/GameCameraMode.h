#pragma once

#include <cstdint>

namespace furnish {

// How the player looks at the room.
enum class GameCameraMode : std::int32_t {
    three_dem = 0, // perspective view of the room
    two_dem = 1,   // top-down view
};

} // namespace furnish
