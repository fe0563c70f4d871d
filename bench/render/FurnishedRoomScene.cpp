/*
 * Builds a fixed furnished room as one flat list of mesh draws and turns it into a frame's render
 * list on request. The constructor expands the part tables through AddItem into _draws, then sets
 * shadow flags and, for a dragging activity, records which run of draws is held and where it
 * rests. Fill copies that list, adds the camera, moves the held run by an offset computed from the
 * time, marks its place with a footprint sprite and lays the interface on top. The scene relies on
 * positions in _draws: the room shell comes first, each item is contiguous, and Fill uses the same
 * indices in the copied list.
 */
#include "FurnishedRoomScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iterator>

namespace furnish {

// One primitive of an item, in the item's own space (its origin on the floor).
struct RoomPart {
    // The name AddItem passes to MeshLibrary::Find. The tables treat each mesh as one unit across
    // and centred on its origin, so scale reads as the part's full size.
    const char* mesh;
    // The part's centre, so a part that stands on the floor has y equal to half its height: a sofa
    // leg 0.07 high sits at 0.035.
    Vec3 position;
    Vec3 rotationDegrees;
    Vec3 scale;
    // FromHex splits this into channels and adds an alpha of 1.
    std::uint32_t color; // 0xRRGGBB, sRGB
};

namespace {

constexpr float FLOOR_Y = -0.22f;

// The living room's "Butter" design: floor slab, edges, two walls with skirting and caps.
constexpr RoomPart ROOM[] = {
    {"Cube", {0.1f, -0.37f, 0.1f}, {0.0f, 0.0f, 0.0f}, {6.2f, 0.3f, 5.2f}, 0xC9A37B},
    {"Cube", {-3.03f, -0.36f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.32f, 5.26f}, 0xFAF5EC},
    {"Cube", {0.1f, -0.36f, -2.53f}, {0.0f, 0.0f, 0.0f}, {6.2f, 0.32f, 0.06f}, 0xFAF5EC},
    {"Cube", {3.1f, 1.08f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0.2f, 2.6f, 5.2f}, 0xF0DFB2},
    {"Cube", {0.0f, 1.08f, 2.6f}, {0.0f, 0.0f, 0.0f}, {6.0f, 2.6f, 0.2f}, 0xF0DFB2},
    {"Cube", {2.98f, -0.16f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.12f, 5.0f}, 0xFAF5EC},
    {"Cube", {0.0f, -0.16f, 2.48f}, {0.0f, 0.0f, 0.0f}, {6.0f, 0.12f, 0.04f}, 0xFAF5EC},
    {"Cube", {3.1f, 2.41f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0.24f, 0.06f, 5.24f}, 0xFAF5EC},
    {"Cube", {0.0f, 2.41f, 2.6f}, {0.0f, 0.0f, 0.0f}, {6.04f, 0.06f, 0.24f}, 0xFAF5EC},
};

// Item templates (parts as the content lays them out).
constexpr RoomPart RUGLARGE[] = {
    {"Cube", {0.0f, 0.008f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.96f, 0.016f, 1.46f}, 0xB4553A},
    {"Cube", {0.0f, 0.012f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.7f, 0.016f, 1.2f}, 0xE8C27A},
    {"Cube", {0.0f, 0.014f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.3f, 0.016f, 0.12f}, 0x2E7D78},
};
// The backrest is on the +Z side, so the unturned sofa faces -Z. These nine parts are the run that
// is lifted for RoomActivity::DraggingItem.
constexpr RoomPart SOFA[] = {
    {"RoundedCube", {0.0f, 0.22f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.94f, 0.3f, 0.92f}, 0xD9A23E},
    {"RoundedCube", {-0.45f, 0.43f, -0.06f}, {0.0f, 0.0f, 0.0f}, {0.88f, 0.14f, 0.74f}, 0xD9A23E},
    {"RoundedCube", {0.45f, 0.43f, -0.06f}, {0.0f, 0.0f, 0.0f}, {0.88f, 0.14f, 0.74f}, 0xD9A23E},
    {"RoundedCube", {0.0f, 0.58f, 0.36f}, {0.0f, 0.0f, 0.0f}, {1.94f, 0.5f, 0.22f}, 0xD9A23E},
    {"RoundedCube", {-0.9f, 0.46f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.16f, 0.36f, 0.92f}, 0xD9A23E},
    {"RoundedCube", {0.9f, 0.46f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.16f, 0.36f, 0.92f}, 0xD9A23E},
    {"RoundedCube", {-0.55f, 0.62f, 0.2f}, {0.0f, 0.0f, 8.0f}, {0.36f, 0.32f, 0.1f}, 0x2E7D78},
    {"Cylinder", {-0.85f, 0.035f, -0.35f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.07f, 0.06f}, 0x6B4630},
    {"Cylinder", {0.85f, 0.035f, -0.35f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.07f, 0.06f}, 0x6B4630},
};
// The top board ends at 0.39 + 0.03 = 0.42, the height the constructor uses to stand a book stack
// on it.
constexpr RoomPart COFFEETABLE[] = {
    {"RoundedCube", {0.0f, 0.39f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.96f, 0.06f, 0.46f}, 0x6B4630},
    {"Cube", {0.0f, 0.12f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.86f, 0.04f, 0.38f}, 0xB07B4F},
    {"Cylinder", {-0.42f, 0.19f, -0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.38f, 0.04f}, 0x2F2E33},
    {"Cylinder", {0.42f, 0.19f, -0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.38f, 0.04f}, 0x2F2E33},
    {"Cylinder", {-0.42f, 0.19f, 0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.38f, 0.04f}, 0x2F2E33},
    {"Cylinder", {0.42f, 0.19f, 0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.38f, 0.04f}, 0x2F2E33},
};
// Each layer starts where the one below ends: the books end at 0.06, 0.12, 0.17 and 0.23, and the
// cylinder spans 0.23 to 0.31. Changing one thickness means moving all the parts above it.
constexpr RoomPart BOOKSTACK[] = {
    {"Cube", {0.0f, 0.03f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.06f, 0.22f}, 0xA63E33},
    {"Cube", {0.01f, 0.09f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.28f, 0.06f, 0.2f}, 0x4C7B50},
    {"Cube", {-0.01f, 0.145f, 0.01f}, {0.0f, -6.0f, 0.0f}, {0.26f, 0.05f, 0.2f}, 0xE1B34A},
    {"Cube", {0.0f, 0.2f, 0.0f}, {0.0f, 14.0f, 0.0f}, {0.24f, 0.06f, 0.18f}, 0x3B5F8C},
    {"Cylinder", {0.02f, 0.27f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.08f, 0.08f, 0.08f}, 0xF8F6F1},
};
// Like the sofa, it has its back on +Z before the yaw is applied.
constexpr RoomPart ARMCHAIR[] = {
    {"RoundedCube", {0.0f, 0.22f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.92f, 0.3f, 0.9f}, 0xB4553A},
    {"RoundedCube", {0.0f, 0.42f, -0.06f}, {0.0f, 0.0f, 0.0f}, {0.64f, 0.14f, 0.72f}, 0xB4553A},
    {"RoundedCube", {0.0f, 0.6f, 0.36f}, {0.0f, 0.0f, 0.0f}, {0.92f, 0.55f, 0.18f}, 0xB4553A},
    {"RoundedCube", {-0.4f, 0.45f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.14f, 0.34f, 0.9f}, 0xB4553A},
    {"RoundedCube", {0.4f, 0.45f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.14f, 0.34f, 0.9f}, 0xB4553A},
    {"RoundedCube", {0.0f, 0.6f, 0.22f}, {0.0f, 0.0f, 0.0f}, {0.4f, 0.3f, 0.1f}, 0xF4E9D4},
};
// The glowing-coloured sphere sits inside the lower part of the shade, which spans 1.30 to 1.60,
// and the pole ends at 1.42 within it.
constexpr RoomPart FLOORLAMP[] = {
    {"Cylinder", {0.0f, 0.02f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.04f, 0.3f}, 0x2F2E33},
    {"Cylinder", {0.0f, 0.72f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.03f, 1.4f, 0.03f}, 0xC9A046},
    {"Sphere", {0.0f, 1.36f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.12f, 0.12f, 0.12f}, 0xFFE7A0},
    {"Cylinder", {0.0f, 1.45f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.4f, 0.3f, 0.4f}, 0xF7E6BC},
};
constexpr RoomPart POTTEDPLANT[] = {
    {"Cylinder", {0.0f, 0.15f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.34f, 0.3f, 0.34f}, 0xC7673D},
    {"Cylinder", {0.0f, 0.29f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.02f, 0.3f}, 0x5A3D2A},
    {"Sphere", {0.0f, 0.55f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.42f, 0.42f, 0.42f}, 0x4F8E47},
    {"Sphere", {-0.1f, 0.72f, 0.05f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}, 0x2E6A3A},
    {"Sphere", {0.09f, 0.8f, -0.05f}, {0.0f, 0.0f, 0.0f}, {0.24f, 0.24f, 0.24f}, 0x4F8E47},
};
// The back panel is on +Z, so a yaw of 90 degrees puts it against the +X wall. Contents rest on
// the board tops: the three books differ in height but all start at 0.42, the top of the board
// centred at 0.4.
constexpr RoomPart SHELFUNIT[] = {
    {"Cube", {-0.47f, 0.6f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.04f, 1.2f, 0.44f}, 0xB07B4F},
    {"Cube", {0.47f, 0.6f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.04f, 1.2f, 0.44f}, 0xB07B4F},
    {"Cube", {0.0f, 0.6f, 0.21f}, {0.0f, 0.0f, 0.0f}, {0.9f, 1.16f, 0.02f}, 0xDDB78B},
    {"Cube", {0.0f, 0.02f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.04f, 0.44f}, 0xB07B4F},
    {"Cube", {0.0f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.04f, 0.44f}, 0xB07B4F},
    {"Cube", {0.0f, 0.8f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.04f, 0.44f}, 0xB07B4F},
    {"Cube", {0.0f, 1.18f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.98f, 0.04f, 0.44f}, 0xB07B4F},
    {"Cube", {-0.34f, 0.55f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.26f, 0.3f}, 0xA63E33},
    {"Cube", {-0.27f, 0.54f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.24f, 0.3f}, 0x3B5F8C},
    {"Cube", {-0.2f, 0.56f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.28f, 0.3f}, 0x4C7B50},
    {"RoundedCube", {0.2f, 0.15f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.4f, 0.22f, 0.34f}, 0x86A57A},
    {"Cube", {0.22f, 0.86f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.08f, 0.24f}, 0xE1B34A},
    {"Sphere", {-0.22f, 0.94f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.22f, 0.22f, 0.22f}, 0x7FA7B5},
};
// The dark screen's front face is at z 0.015, one centimetre before the frame's at 0.025, so the
// frame does not hide it.
constexpr RoomPart TELEVISION[] = {
    {"Cube", {0.0f, 0.015f, 0.02f}, {0.0f, 0.0f, 0.0f}, {0.36f, 0.03f, 0.22f}, 0x2F2E33},
    {"Cube", {0.0f, 0.09f, 0.05f}, {0.0f, 0.0f, 0.0f}, {0.06f, 0.14f, 0.04f}, 0x2F2E33},
    {"Cube", {0.0f, 0.42f, 0.05f}, {0.0f, 0.0f, 0.0f}, {0.96f, 0.56f, 0.05f}, 0x2F2E33},
    {"Cube", {0.0f, 0.42f, 0.02f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.5f, 0.01f}, 0x1F252B},
};
// The top surface is at 0.73 + 0.03 = 0.76, which the constructor adds to FLOOR_Y for the bowl and
// the vase.
constexpr RoomPart DININGTABLE[] = {
    {"Cube", {0.0f, 0.73f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.46f, 0.06f, 0.96f}, 0xB07B4F},
    {"Cube", {-0.66f, 0.35f, -0.4f}, {0.0f, 0.0f, 0.0f}, {0.07f, 0.7f, 0.07f}, 0xB07B4F},
    {"Cube", {0.66f, 0.35f, -0.4f}, {0.0f, 0.0f, 0.0f}, {0.07f, 0.7f, 0.07f}, 0xB07B4F},
    {"Cube", {-0.66f, 0.35f, 0.4f}, {0.0f, 0.0f, 0.0f}, {0.07f, 0.7f, 0.07f}, 0xB07B4F},
    {"Cube", {0.66f, 0.35f, 0.4f}, {0.0f, 0.0f, 0.0f}, {0.07f, 0.7f, 0.07f}, 0xB07B4F},
};
// The discs overlap, but their tops rise from 0.016 to 0.020 and 0.022, so each smaller disc shows
// above the larger one without sharing its surface.
constexpr RoomPart RUGROUND[] = {
    {"Cylinder", {0.0f, 0.008f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.46f, 0.016f, 1.46f}, 0x86A57A},
    {"Cylinder", {0.0f, 0.012f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.1f, 0.016f, 1.1f}, 0xF4E9D4},
    {"Cylinder", {0.0f, 0.014f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.016f, 0.5f}, 0x86A57A},
};
// The bowl is a solid cylinder ending at 0.1, and the fruit spheres are sunk partly into it.
constexpr RoomPart FRUITBOWL[] = {
    {"Cylinder", {0.0f, 0.05f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.32f, 0.1f, 0.32f}, 0xF8F6F1},
    {"Sphere", {-0.06f, 0.13f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, 0xA63E33},
    {"Sphere", {0.06f, 0.13f, 0.03f}, {0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, 0xD9A23E},
    {"Sphere", {0.0f, 0.14f, -0.07f}, {0.0f, 0.0f, 0.0f}, {0.08f, 0.1f, 0.08f}, 0x4F8E47},
};
constexpr RoomPart VASE[] = {
    {"Sphere", {0.0f, 0.13f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.22f, 0.26f, 0.22f}, 0x3B5F8C},
    {"Cylinder", {0.0f, 0.29f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.09f, 0.1f, 0.09f}, 0x3B5F8C},
    {"Cylinder", {0.0f, 0.38f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.02f, 0.14f, 0.02f}, 0x2E6A3A},
    {"Sphere", {0.0f, 0.46f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, 0xD98A8A},
    {"Sphere", {-0.06f, 0.43f, 0.03f}, {0.0f, 0.0f, 0.0f}, {0.08f, 0.08f, 0.08f}, 0xE1B34A},
    {"Sphere", {0.06f, 0.42f, -0.03f}, {0.0f, 0.0f, 0.0f}, {0.08f, 0.08f, 0.08f}, 0xD98A8A},
};
// The body ends at 0.3 + 0.25 = 0.55, where the table lamp is placed. The drawer front and knob
// stand out on the -Z side.
constexpr RoomPart NIGHTSTAND[] = {
    {"Cube", {0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.44f, 0.5f, 0.42f}, 0xF2EADC},
    {"Cube", {0.0f, 0.38f, -0.212f}, {0.0f, 0.0f, 0.0f}, {0.36f, 0.16f, 0.01f}, 0xDDB78B},
    {"Sphere", {0.0f, 0.38f, -0.225f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.04f, 0.04f}, 0xC9A046},
    {"Cube", {-0.18f, 0.025f, -0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.05f, 0.04f}, 0x6B4630},
    {"Cube", {0.18f, 0.025f, -0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.05f, 0.04f}, 0x6B4630},
    {"Cube", {-0.18f, 0.025f, 0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.05f, 0.04f}, 0x6B4630},
    {"Cube", {0.18f, 0.025f, 0.17f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.05f, 0.04f}, 0x6B4630},
};
constexpr RoomPart TABLELAMP[] = {
    {"Cylinder", {0.0f, 0.12f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.2f, 0.24f, 0.2f}, 0xF8F6F1},
    {"Cylinder", {0.0f, 0.32f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.025f, 0.16f, 0.025f}, 0xC9A046},
    {"Cylinder", {0.0f, 0.48f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.34f, 0.24f, 0.34f}, 0xF7E6BC},
};
// The seam and handles lie in front of the body's -Z face at -0.23. Their small steps in z keep
// them visible.
constexpr RoomPart WARDROBE[] = {
    {"Cube", {0.0f, 0.04f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.4f, 0.08f, 0.42f}, 0x6B4630},
    {"Cube", {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.44f, 1.84f, 0.46f}, 0xDDB78B},
    {"Cube", {0.0f, 1.96f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.48f, 0.08f, 0.48f}, 0xDDB78B},
    {"Cube", {0.0f, 1.0f, -0.232f}, {0.0f, 0.0f, 0.0f}, {0.02f, 1.7f, 0.01f}, 0x6B4630},
    {"Cube", {-0.08f, 1.0f, -0.242f}, {0.0f, 0.0f, 0.0f}, {0.03f, 0.22f, 0.02f}, 0xC9A046},
    {"Cube", {0.08f, 1.0f, -0.242f}, {0.0f, 0.0f, 0.0f}, {0.03f, 0.22f, 0.02f}, 0xC9A046},
};
// Wall items keep their origin on the floor and carry the hanging height in y. The layers step
// towards -Z, away from the wall, and the two spheres are flattened to 0.01 to act as painted
// shapes.
constexpr RoomPart PICTURE[] = {
    {"Cube", {0.0f, 1.45f, 0.225f}, {0.0f, 0.0f, 0.0f}, {0.9f, 0.64f, 0.04f}, 0x6B4630},
    {"Cube", {0.0f, 1.45f, 0.2f}, {0.0f, 0.0f, 0.0f}, {0.8f, 0.54f, 0.01f}, 0x7FA7B5},
    {"Sphere", {0.2f, 1.56f, 0.193f}, {0.0f, 0.0f, 0.0f}, {0.12f, 0.12f, 0.01f}, 0xE1B34A},
    {"Sphere", {-0.1f, 1.28f, 0.194f}, {0.0f, 0.0f, 0.0f}, {0.6f, 0.2f, 0.01f}, 0x4F8E47},
};
// The 90 degree turn about X points the cylinder's axis along Z, so its y scale becomes the
// thickness of the face instead of a height.
constexpr RoomPart WALLCLOCK[] = {
    {"Cylinder", {0.0f, 1.6f, 0.225f}, {90.0f, 0.0f, 0.0f}, {0.42f, 0.04f, 0.42f}, 0x6B4630},
    {"Cylinder", {0.0f, 1.6f, 0.2f}, {90.0f, 0.0f, 0.0f}, {0.34f, 0.01f, 0.34f}, 0xF8F6F1},
    {"Cube", {0.0f, 1.645f, 0.193f}, {0.0f, 0.0f, 0.0f}, {0.02f, 0.09f, 0.005f}, 0x2F2E33},
    {"Cube", {0.055f, 1.6f, 0.192f}, {0.0f, 0.0f, 0.0f}, {0.13f, 0.015f, 0.005f}, 0x2F2E33},
};
// The board's back edge is at 0.13 + 0.12 = 0.25, flush with the wall once wallZ is added. Books
// and pot start at its top, 1.32.
constexpr RoomPart WALLSHELF[] = {
    {"Cube", {0.0f, 1.3f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.96f, 0.04f, 0.24f}, 0xB07B4F},
    {"Cube", {-0.36f, 1.24f, 0.22f}, {0.0f, 0.0f, 0.0f}, {0.03f, 0.1f, 0.06f}, 0x2F2E33},
    {"Cube", {0.36f, 1.24f, 0.22f}, {0.0f, 0.0f, 0.0f}, {0.03f, 0.1f, 0.06f}, 0x2F2E33},
    {"Cube", {-0.3f, 1.43f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.05f, 0.22f, 0.16f}, 0xA63E33},
    {"Cube", {-0.24f, 1.42f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.05f, 0.2f, 0.16f}, 0x4C7B50},
    {"Cube", {-0.18f, 1.44f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.05f, 0.24f, 0.16f}, 0x3B5F8C},
    {"Cylinder", {0.25f, 1.38f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.12f, 0.12f, 0.12f}, 0xC7673D},
    {"Sphere", {0.25f, 1.5f, 0.13f}, {0.0f, 0.0f, 0.0f}, {0.18f, 0.16f, 0.18f}, 0x4F8E47},
};
constexpr RoomPart MIRROR[] = {
    {"Cylinder", {0.0f, 1.45f, 0.225f}, {90.0f, 0.0f, 0.0f}, {0.6f, 0.04f, 0.8f}, 0xC9A046},
    {"Cylinder", {0.0f, 1.45f, 0.2f}, {90.0f, 0.0f, 0.0f}, {0.52f, 0.01f, 0.72f}, 0xD6E6EC},
};
// The closing flaps are stacked in two crossed pairs, at 0.565 and 0.575, with the tape strips
// above them at 0.582.
constexpr RoomPart CARDBOARD_BOX[] = {
    {"Cube", {0.0f, 0.28f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.56f, 0.7f}, 0xC69A6A},
    {"Cube", {0.0f, 0.555f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.66f, 0.01f, 0.66f}, 0xA67B4F},
    {"Cube", {0.12f, 0.32f, -0.352f}, {0.0f, 0.0f, 0.0f}, {0.22f, 0.14f, 0.005f}, 0xF5EEDD},
    {"Cube", {-0.16f, 0.4f, -0.352f}, {0.0f, 0.0f, 0.0f}, {0.05f, 0.12f, 0.005f}, 0xA67B4F},
    {"Cube", {0.0f, 0.565f, -0.175f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.01f, 0.35f}, 0xC69A6A},
    {"Cube", {0.0f, 0.565f, 0.175f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.01f, 0.35f}, 0xC69A6A},
    {"Cube", {-0.175f, 0.575f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.35f, 0.01f, 0.7f}, 0xC69A6A},
    {"Cube", {-0.01f, 0.582f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.004f, 0.7f}, 0xEAD9AE},
    {"Cube", {0.175f, 0.575f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.35f, 0.01f, 0.7f}, 0xC69A6A},
    {"Cube", {0.01f, 0.582f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.04f, 0.004f, 0.7f}, 0xEAD9AE},
};

// The values stay sRGB encoded and are only divided by 255: 0xC9A37B gives about 0.79, 0.64, 0.48.
// Bits above the lowest 24 are ignored.
Color FromHex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// Read from right to left: the mesh is scaled along its own axes, then turned, then moved. Scaling
// after the turn would stretch the world axes instead, and the clock's thin cylinder would lose
// its shape.
Mat4 PartMatrix(const RoomPart& part) {
    return glm::translate(Mat4(1.0f), part.position) *
           glm::mat4_cast(QuatFromEulerDegrees(part.rotationDegrees)) * glm::scale(Mat4(1.0f), part.scale);
}

} // namespace

// Gives AddItem both the pointer and the length. It needs a real array, since std::size does not
// compile for a plain pointer.
#define FURNISH_PARTS(table) table, std::size(table)

// The order of the AddItem calls matters: the shell has to come first, because later steps
// recognise it by index, and the indices of a liftable item are taken just before and just after
// its call.
FurnishedRoomScene::FurnishedRoomScene(const MeshLibrary& meshes, RoomActivity activity, ShadowRoles roles)
    : _meshes(meshes), _activity(activity) {
    // The shell's parts are already in world space, hence no offset and no FLOOR_Y.
    AddItem(FURNISH_PARTS(ROOM), Vec3(0.0f), 0.0f);
    // The wall's inner face is at 2.6 - 0.1 = 2.5. A picture frame's back reaches 2.25 + 0.245 =
    // 2.495, just clear of it.
    const float wallZ = 2.25f; // origin of an item hanging on the +Z wall
    const float wallX = 2.75f; // origin of an item hanging on the +X wall
    AddItem(FURNISH_PARTS(RUGLARGE), Vec3(-1.0f, FLOOR_Y, 1.0f), 0.0f);
    // Half-open range of the sofa's draws: 9 shell parts and 3 rug parts come before it, so it
    // runs from 12 up to, but not including, 21.
    const std::size_t sofa = _draws.size();
    AddItem(FURNISH_PARTS(SOFA), Vec3(-1.0f, FLOOR_Y, 2.0f), 0.0f);
    const std::size_t sofaEnd = _draws.size();
    AddItem(FURNISH_PARTS(COFFEETABLE), Vec3(-1.0f, FLOOR_Y, 0.9f), 0.0f);
    AddItem(FURNISH_PARTS(BOOKSTACK), Vec3(-0.8f, FLOOR_Y + 0.42f, 0.9f), 20.0f);
    AddItem(FURNISH_PARTS(ARMCHAIR), Vec3(-2.4f, FLOOR_Y, 0.9f), 90.0f);
    AddItem(FURNISH_PARTS(ARMCHAIR), Vec3(0.45f, FLOOR_Y, 0.9f), -90.0f);
    AddItem(FURNISH_PARTS(FLOORLAMP), Vec3(0.55f, FLOOR_Y, 2.15f), 0.0f);
    AddItem(FURNISH_PARTS(POTTEDPLANT), Vec3(-2.7f, FLOOR_Y, 2.15f), 0.0f);
    AddItem(FURNISH_PARTS(POTTEDPLANT), Vec3(2.7f, FLOOR_Y, 2.15f), 0.0f);
    AddItem(FURNISH_PARTS(SHELFUNIT), Vec3(2.7f, FLOOR_Y, 1.2f), 90.0f);
    AddItem(FURNISH_PARTS(SHELFUNIT), Vec3(2.7f, FLOOR_Y, 0.1f), 90.0f);
    AddItem(FURNISH_PARTS(TELEVISION), Vec3(2.7f, FLOOR_Y, -1.0f), 90.0f);
    AddItem(FURNISH_PARTS(WARDROBE), Vec3(2.7f, FLOOR_Y, -2.0f), 90.0f);
    // The round rug's range, 94 up to 97. It is added apart from the dining table above it, so it
    // can be lifted alone.
    const std::size_t rug = _draws.size();
    AddItem(FURNISH_PARTS(RUGROUND), Vec3(0.9f, FLOOR_Y, -1.3f), 0.0f);
    const std::size_t rugEnd = _draws.size();
    AddItem(FURNISH_PARTS(DININGTABLE), Vec3(0.9f, FLOOR_Y, -1.3f), 0.0f);
    AddItem(FURNISH_PARTS(FRUITBOWL), Vec3(0.7f, FLOOR_Y + 0.76f, -1.3f), 0.0f);
    AddItem(FURNISH_PARTS(VASE), Vec3(1.3f, FLOOR_Y + 0.76f, -1.2f), 0.0f);
    AddItem(FURNISH_PARTS(NIGHTSTAND), Vec3(-2.7f, FLOOR_Y, -0.5f), 90.0f);
    AddItem(FURNISH_PARTS(TABLELAMP), Vec3(-2.7f, FLOOR_Y + 0.55f, -0.5f), 0.0f);
    AddItem(FURNISH_PARTS(BOOKSTACK), Vec3(-2.2f, FLOOR_Y, -1.8f), 30.0f);
    AddItem(FURNISH_PARTS(VASE), Vec3(-0.2f, FLOOR_Y, -2.0f), 0.0f);
    AddItem(FURNISH_PARTS(PICTURE), Vec3(-1.0f, FLOOR_Y, wallZ), 0.0f);
    AddItem(FURNISH_PARTS(WALLCLOCK), Vec3(1.4f, FLOOR_Y, wallZ), 0.0f);
    AddItem(FURNISH_PARTS(WALLSHELF), Vec3(-2.3f, FLOOR_Y, wallZ), 0.0f);
    AddItem(FURNISH_PARTS(MIRROR), Vec3(wallX, FLOOR_Y, -0.9f), 90.0f);
    AddItem(FURNISH_PARTS(PICTURE), Vec3(wallX, FLOOR_Y, 1.6f), 90.0f);
    AddItem(FURNISH_PARTS(CARDBOARD_BOX), Vec3(0.0f, FLOOR_Y, -3.3f), 0.0f);

    // For any other role the draws keep the shadow flags that MeshDraw starts with.
    if (roles == ShadowRoles::ItemsOntoTheFloor) {
        for (std::size_t i = 0; i < _draws.size(); ++i) {
            const bool shell = i < std::size(ROOM);
            const bool floor = i == 0;
            // This is the world y component of the part's own y axis, which for a part turned only
            // by yaw is its thickness. A rug layer gives 0.016 and counts as flat, an armchair
            // seat gives 0.14 and does not. Height above the floor plays no part, so a shelf board
            // of 0.04 is flat too.
            const bool flat = _draws[i].world[1][1] < 0.05f; // rugs and mats lie on the floor
            _draws[i].castsShadow = !shell;
            // Index 0 is the slab, the one shell part that receives shadows. Flat parts receive
            // and still cast.
            _draws[i].receivesShadow = floor || (!shell && flat);
        }
    }

    switch (activity) {
    case RoomActivity::AtRest:
        break;
    case RoomActivity::DraggingItem:
        _liftedFirst = sofa;
        _liftedCount = sofaEnd - sofa;
        // Repeats the position given to AddItem for the sofa. The two have to change together, or
        // the footprint appears away from the item.
        _liftedRest = Vec3(-1.0f, FLOOR_Y, 2.0f);
        break;
    case RoomActivity::DraggingRug:
        _liftedFirst = rug;
        _liftedCount = rugEnd - rug;
        _liftedRest = Vec3(0.9f, FLOOR_Y, -1.3f);
        // Every item but the rug and the room itself fades while the rug is held.
        for (std::size_t i = std::size(ROOM); i < _draws.size(); ++i) {
            if (i < rug || i >= rugEnd) {
                // Done once here, so every frame's copy in Fill already carries the translucent
                // shader.
                _draws[i].material.shader = ShaderLibrary::Translucent();
            }
        }
        break;
    }
}

#undef FURNISH_PARTS

// Appends one draw per part, in table order and without gaps, which is what makes the index ranges
// taken in the constructor valid. The yaw turns the item about its own origin before it is moved
// into place.
void FurnishedRoomScene::AddItem(const RoomPart* parts, std::size_t count, Vec3 position, float yawDegrees) {
    const Mat4 item = glm::translate(Mat4(1.0f), position) *
                      glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i < count; ++i) {
        MeshDraw draw;
        draw.mesh = _meshes.Find(parts[i].mesh);
        // The part is placed within the item first, then the item within the room. Swapping the
        // factors would scale and turn the item's position by the part's own transform.
        draw.world = item * PartMatrix(parts[i]);
        draw.material.baseColor = FromHex(parts[i].color);
        _draws.push_back(draw);
    }
}

// The result depends on the stored draws and on seconds alone, so the same time gives the same
// list, whatever was filled before.
void FurnishedRoomScene::Fill(RenderList& list, float seconds) const {
    // Has to come before the insert: the held range indexes list.meshes directly, which is right
    // only if the copied draws start at 0.
    list.Clear();
    list.camera.position = Vec3(-5.914f, 9.489f, -6.214f);
    list.camera.rotation = QuatFromEulerDegrees(Vec3(48.0f, 45.0f, 0.0f));
    list.camera.fieldOfViewDegrees = 60.0f;
    list.camera.nearPlane = 0.3f;
    list.camera.farPlane = 60.0f;
    list.meshes.insert(list.meshes.end(), _draws.begin(), _draws.end());
    if (_liftedCount > 0) {
        // The held item floats a little above the floor and follows a slow circle.
        const Vec3 offset(0.3f * std::sin(seconds * 2.0f), 0.3f, 0.3f * std::cos(seconds * 2.0f) - 0.3f);
        // At time 0 the offset is (0, 0.3, 0), straight above the resting place, because the -0.3
        // cancels the cosine. From there x stays within 0.3 either way, z runs between -0.6 and 0,
        // and a full circle takes pi seconds, about 3.14.
        const Mat4 moved = glm::translate(Mat4(1.0f), offset);
        for (std::size_t i = _liftedFirst; i < _liftedFirst + _liftedCount; ++i) {
            // Multiplying from the left shifts the part in world space, whatever its own turn and
            // scale. The list's copy changes and _draws stays at rest, so the offsets do not add
            // up from frame to frame.
            list.meshes[i].world = moved * list.meshes[i].world;
        }
        SpriteDraw footprint;
        // Follows the item in x and z but takes a fixed 0.01 above the floor instead of the lift
        // of 0.3, so it shows where the item would land. The turn about X lays the sprite's XY
        // plane flat.
        footprint.world = glm::translate(Mat4(1.0f), _liftedRest + Vec3(offset.x, 0.01f, offset.z)) *
                          glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
        // Slightly larger than the item seen from above: the rug is 1.46 across and the sofa 1.94
        // by 0.92. The second value runs along Z after the turn.
        footprint.size = _activity == RoomActivity::DraggingRug ? Vec2(1.5f, 1.5f) : Vec2(2.0f, 1.0f);
        footprint.color = Color{0.36f, 0.78f, 0.52f, 0.95f};
        footprint.pattern = SpritePattern::Outlined;
        list.sprites.push_back(footprint);
    }
    AddInterface(list);
}

// Positions are lower left corners with y growing upwards, laid out for a picture of 720 by 1280:
// the money panel ends at x 440 + 250 = 690, leaving the same margin of 30 as the restart button
// has on the left.
void FurnishedRoomScene::AddInterface(RenderList& list) const {
    // The game screen: a restart button top left, the money label top right, and
    // the hint button at the bottom, each over its soft shadow.
    const Color shadow{0.30f, 0.18f, 0.10f, 0.22f};
    const Color panel{1.0f, 0.98f, 0.94f, 1.0f};
    const Color rim{0.80f, 0.62f, 0.45f, 1.0f};
    // Each shadow is added before its panel and sits 5 units lower, at 1140 against 1145, so it
    // shows beneath the panel's lower edge.
    list.ui.AddRect({Vec2(30.0f, 1140.0f), Vec2(100.0f, 100.0f), shadow, Color{}, 28.0f, 0.0f, 10.0f});
    list.ui.AddRect({Vec2(30.0f, 1145.0f), Vec2(100.0f, 100.0f), panel, rim, 28.0f, 4.0f, 1.0f});
    list.ui.AddRect({Vec2(440.0f, 1140.0f), Vec2(250.0f, 90.0f), shadow, Color{}, 28.0f, 0.0f, 10.0f});
    list.ui.AddRect({Vec2(440.0f, 1145.0f), Vec2(250.0f, 90.0f), panel, rim, 28.0f, 4.0f, 1.0f});
    list.ui.AddRect({Vec2(220.0f, 75.0f), Vec2(280.0f, 100.0f), shadow, Color{}, 36.0f, 0.0f, 10.0f});
    list.ui.AddRect({Vec2(220.0f, 80.0f), Vec2(280.0f, 100.0f), Color{0.42f, 0.74f, 0.45f, 1.0f},
                     Color{0.22f, 0.48f, 0.27f, 1.0f}, 36.0f, 4.0f, 1.0f});
    // The text box spans x 520 to 680 inside the panel's 440 to 690, which keeps the panel's left
    // part free.
    UiText money;
    money.position = Vec2(520.0f, 1150.0f);
    money.size = Vec2(160.0f, 80.0f);
    money.fontSize = 56.0f;
    money.color = Color{0.40f, 0.26f, 0.16f, 1.0f};
    list.ui.AddText(money, "1250");
    // Uses the same rectangle as the button, so both have to move together. The colour is left at
    // UiText's default.
    UiText label;
    label.position = Vec2(220.0f, 80.0f);
    label.size = Vec2(280.0f, 100.0f);
    label.fontSize = 56.0f;
    list.ui.AddText(label, "Next");
}

} // namespace furnish
