#pragma once

// The room the physics benchmark drags items through, described once so that
// every engine under test builds the very same boxes, and the rays of one drag
// update, built the way the item controller casts them.

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace furnish::bench {

// The room and the drag every physics benchmark uses.
inline constexpr std::uint32_t ROOM_SEED = 7;
inline constexpr std::uint32_t DRAG_SEED = 11;
inline constexpr std::size_t DRAG_STEPS = 256;

// One collider of the room.
struct RoomBox {
    Vec3 center{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};
    int layer = 0;
};

// The nearest hit as both engines report it.
struct BenchHit {
    std::uint32_t box = 0; // index into the room's box list
    float distance = 0.0f;
};

// One ray query of a drag update.
struct BenchRay {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f}; // unit length
    float maxDistance = 0.0f;
    LayerMask mask;
};

// Names the room's layers at the slots the game gives them ("Floor" 8 to
// "MovingObject" 13), so both engines see the masks the game casts with. The
// room and ray builders below call it; naming again changes nothing.
void NameRoomLayers();

// A room of about 300 boxes: the floor, a grid of floor cells, items with
// child colliders and cells on their tops (some turned by 45 degrees), wall
// items, walls and loose decoration. The same seed gives the same room.
std::vector<RoomBox> BuildRoom(std::uint32_t seed);

// The camera position of the drag workload.
Vec3 CameraPosition();
// The pointer ray of a drag update towards a floor point.
BenchRay PointerRay(Vec3 floorTarget);
// The pair of downward rays under each cell of a footprint of `cells` cells
// (1, 9 or 40) centred on the point, surface layers first, into `rays`.
void FootprintRays(Vec3 center, int cells, std::vector<BenchRay>& rays);
// Floor points a finger visits while dragging, seeded.
std::vector<Vec3> DragTargets(std::uint32_t seed, std::size_t count);

} // namespace furnish::bench
