/*
 * Generates the collider list that the physics engines are loaded with, and the rays and floor
 * points of a drag. BuildRoom appends plain boxes to one list, and a box's position in that list
 * is its identity in later hits. PointerRay aims from the fixed camera at a floor point, and
 * FootprintRays then casts down around the point the caller found. Whatever needs a layer names
 * the layers first, so callers need no setup call.
 */
#include "BenchRoom.h"

#include "engine/physics/PhysicsLayers.h"

#include <random>

namespace furnish::bench {

namespace {

constexpr float CELL_SIZE = 0.5f;
constexpr int FLOOR_CELLS_PER_SIDE = 12; // 144 floor cells on a 6 x 6 floor
// 0.5 * 12 * 0.5 = 3, so the floor cells span -3 to 3 on x and z.
constexpr float FLOOR_HALF = CELL_SIZE * FLOOR_CELLS_PER_SIDE * 0.5f;
// The drag benchmark starts from the same height, -0.22, as its lowest result, so the two values
// must change together.
constexpr float FLOOR_TOP = -0.22f;
constexpr float CELL_THICKNESS = 0.04f;
constexpr int ITEM_COUNT = 22;
constexpr int WALL_ITEM_COUNT = 8;
constexpr int DECORATION_COUNT = 24;

int Layer(const char* name) {
    NameRoomLayers();
    return PhysicsLayers::LayerFromName(name);
}

Quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

} // namespace

void NameRoomLayers() {
    // Once: the ray builders call this on every drag step.
    static const bool named = [] {
        const char* const names[] = {"Floor",
                                     "ConnectingSurfaceFloor",
                                     "ConnectingSurface",
                                     "InteractiveObject",
                                     "InteractiveObjectWall",
                                     "MovingObject"};
        for (int index = 0; index < 6; ++index) {
            PhysicsLayers::SetLayerName(8 + index, names[index]);
        }
        return true;
    }();
    (void)named;
}

// One generator feeds every pick, so adding, removing or moving a draw changes all that is placed
// after it.
std::vector<RoomBox> BuildRoom(std::uint32_t seed) {
    std::mt19937 random(seed);
    // The upper bound is inclusive: the highest pick, 9, puts a corner at -3 + 9 * 0.5 = 1.5, and
    // an item two cells wide ends at 2.5, still on the floor before any turning.
    std::uniform_int_distribution<int> cellPick(0, FLOOR_CELLS_PER_SIDE - 3);
    std::uniform_int_distribution<int> sizePick(1, 2);
    std::uniform_real_distribution<float> heightPick(0.3f, 1.2f);
    std::uniform_real_distribution<float> along(-FLOOR_HALF, FLOOR_HALF);
    const Quat straight(1.0f, 0.0f, 0.0f, 0.0f);
    std::vector<RoomBox> boxes;

    // The slab is 1 thick and centred 0.5 below FLOOR_TOP, so its upper face lies exactly at that
    // height. It reaches 1 beyond the cells on each side.
    boxes.push_back(
        {{0, FLOOR_TOP - 0.5f, 0}, straight, {FLOOR_HALF + 1.0f, 0.5f, FLOOR_HALF + 1.0f}, Layer("Floor")});
    for (int i = 0; i < FLOOR_CELLS_PER_SIDE; ++i) {
        for (int j = 0; j < FLOOR_CELLS_PER_SIDE; ++j) {
            // Cells are sunk by half their thickness, which leaves their tops level with the
            // slab's. Along x the centres run from -2.75 (j = 0) to 2.75 (j = 11).
            const Vec3 center(-FLOOR_HALF + (static_cast<float>(j) + 0.5f) * CELL_SIZE,
                              FLOOR_TOP - CELL_THICKNESS * 0.5f,
                              -FLOOR_HALF + (static_cast<float>(i) + 0.5f) * CELL_SIZE);
            boxes.push_back({center,
                             straight,
                             {CELL_SIZE * 0.5f, CELL_THICKNESS * 0.5f, CELL_SIZE * 0.5f},
                             Layer("ConnectingSurfaceFloor")});
        }
    }
    // Items: a body, a child collider (a backrest or legs) and a grid of cells on the top.
    for (int item = 0; item < ITEM_COUNT; ++item) {
        const int columns = sizePick(random);
        const int rows = sizePick(random);
        const float height = heightPick(random);
        // Items 0, 5, 10, 15 and 20 are turned, so the rays also meet boxes that are not aligned
        // with the axes.
        const Quat rotation = item % 5 == 0 ? Yaw(45.0f) : straight;
        const Vec3 corner(-FLOOR_HALF + static_cast<float>(cellPick(random)) * CELL_SIZE, FLOOR_TOP,
                          -FLOOR_HALF + static_cast<float>(cellPick(random)) * CELL_SIZE);
        const Vec3 half(static_cast<float>(columns) * CELL_SIZE * 0.5f, height * 0.5f,
                        static_cast<float>(rows) * CELL_SIZE * 0.5f);
        const Vec3 center = corner + Vec3(half.x, half.y, half.z);
        boxes.push_back({center, rotation, half, Layer("InteractiveObject")});
        // The offset is rotated with the body, so the child stays on its top, flush with its local
        // +Z side: half.z - 0.05 plus the half depth 0.05 is half.z.
        boxes.push_back({center + rotation * Vec3(0, half.y + 0.2f, half.z - 0.05f),
                         rotation,
                         {half.x, 0.2f, 0.05f},
                         Layer("InteractiveObject")});
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                // In the body's own space, the cell rests on the top face. Two columns give half.x
                // = 0.5 and centres at -0.25 and 0.25.
                const Vec3 local(-half.x + (static_cast<float>(j) + 0.5f) * CELL_SIZE,
                                 half.y + CELL_THICKNESS * 0.5f,
                                 -half.z + (static_cast<float>(i) + 0.5f) * CELL_SIZE);
                boxes.push_back({center + rotation * local,
                                 rotation,
                                 {CELL_SIZE * 0.5f, CELL_THICKNESS * 0.5f, CELL_SIZE * 0.5f},
                                 Layer("ConnectingSurface")});
            }
        }
    }
    // Walls on +X and +Z, wall items against them.
    boxes.push_back({{FLOOR_HALF + 0.1f, 1.5f, 0}, straight, {0.1f, 1.8f, FLOOR_HALF}, Layer("Default")});
    boxes.push_back({{0, 1.5f, FLOOR_HALF + 0.1f}, straight, {FLOOR_HALF, 1.8f, 0.1f}, Layer("Default")});
    for (int item = 0; item < WALL_ITEM_COUNT; ++item) {
        const float offset = along(random);
        // Even items go to the +X wall, odd ones to +Z. The 90 degree turn points the 0.15 half
        // depth along x, so the back touches the wall's inner face at 3.
        const Vec3 center =
            item % 2 == 0 ? Vec3(FLOOR_HALF - 0.15f, 1.0f, offset) : Vec3(offset, 1.0f, FLOOR_HALF - 0.15f);
        boxes.push_back({center,
                         item % 2 == 0 ? Yaw(90.0f) : straight,
                         {0.4f, 0.5f, 0.15f},
                         Layer("InteractiveObjectWall")});
    }
    // Loose decoration that no drag ray asks for.
    for (int i = 0; i < DECORATION_COUNT; ++i) {
        boxes.push_back({{along(random), 2.0f + heightPick(random), along(random)},
                         Yaw(30.0f),
                         {0.2f, 0.2f, 0.2f},
                         Layer("Default")});
    }
    return boxes;
}

Vec3 CameraPosition() {
    return {0.0f, 7.0f, -7.0f};
}

BenchRay PointerRay(Vec3 floorTarget) {
    NameRoomLayers();
    const Vec3 camera = CameraPosition();
    // The mask holds "Floor" alone, so furniture in the way does not stop the ray. The target must
    // differ from the camera position, or there is no direction to normalise.
    return {camera, glm::normalize(floorTarget - camera), 50.0f, LayerMask::GetMask({"Floor"})};
}

void FootprintRays(Vec3 center, int cells, std::vector<BenchRay>& rays) {
    NameRoomLayers();
    // 40 cells become 8 x 5 and 9 become 3 x 3; any other count is a single column.
    const int columns = cells == 40 ? 8 : cells == 9 ? 3 : 1;
    const int rows = cells / columns;
    const LayerMask surfaces = LayerMask::GetMask({"ConnectingSurfaceFloor", "ConnectingSurface"});
    const LayerMask objects = LayerMask::GetMask({"InteractiveObject"});
    const Vec3 down(0.0f, -1.0f, 0.0f);
    // Clearing keeps the capacity, so a caller that reuses the vector avoids allocating on every
    // update.
    rays.clear();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Subtracting half of (columns - 1) centres the grid: 8 columns run from -1.75 to
            // 1.75, 3 from -0.5 to 0.5.
            const Vec3 cell =
                center + Vec3((static_cast<float>(j) - static_cast<float>(columns - 1) * 0.5f) * CELL_SIZE,
                              0.0f,
                              (static_cast<float>(i) - static_cast<float>(rows - 1) * 0.5f) * CELL_SIZE);
            const Vec3 origin = cell + Vec3(0.0f, 5.0f, 0.0f);
            // Surface rays take the even indices and object rays the odd ones; the per-kind ray
            // benchmark steps through the list by two and relies on this.
            rays.push_back({origin, down, 20.0f, surfaces});
            rays.push_back({origin, down, 20.0f, objects});
        }
    }
}

std::vector<Vec3> DragTargets(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> along(-FLOOR_HALF, FLOOR_HALF);
    std::vector<Vec3> targets;
    for (std::size_t i = 0; i < count; ++i) {
        // Each point is drawn independently, so consecutive targets can lie far apart on the
        // floor.
        targets.emplace_back(along(random), FLOOR_TOP, along(random));
    }
    return targets;
}

} // namespace furnish::bench
