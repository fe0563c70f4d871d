#pragma once

// A room as its author describes it in content/authoring/rooms.json: the
// size of its floor grid in cells, how the grid divides into cell groups, the
// furniture and openings that come with it, its lights and its design
// variants. The generator turns it into the room template.

#include "apps/furnish-content/ItemDescription.h"

#include <string>
#include <vector>

namespace furnish {

// The measures all rooms share, so that every room fits the one camera and spawn point.
struct RoomLayout {
    double cellSize = 0.5;      // side of one floor cell
    double floorY = -0.22;      // height of the floor's top, the lowest height any item takes
    double frontZ = -2.5;       // the grid's -Z edge
    double wallHeight = 2.6;    // from the floor up
    double wallThickness = 0.2; // each wall marker sits at the middle of its wall
    double apronX = 1.5;        // how far the floor surface reaches past the grid's -X edge
    double apronZ = 2.0;        // and past its -Z edge, so the spawn point lies on it
};

// A rectangle of cells (inclusive corners) that forms one cell group.
struct FloorGroupDescription {
    std::string name;
    std::string kind; // "Floor" or "FloorIgnore"
    int fromX = 0;
    int fromZ = 0;
    int toX = 0;
    int toZ = 0;
};

// A rectangle of cells (inclusive corners).
struct CellRectangle {
    int fromX = 0;
    int fromZ = 0;
    int toX = 0;
    int toZ = 0;

    bool Holds(int x, int z) const { return x >= fromX && x <= toX && z >= fromZ && z <= toZ; }
};

// Furniture built into the room: nothing can be put on its cells, in any design.
struct FixtureDescription {
    std::string name;
    CellRectangle cells;
    std::string item;                       // an item whose model it shows, or empty for parts of its own
    int angle = 0;                          // how that model is turned, in degrees about y
    std::vector<ItemPartDescription> parts; // centred on the rectangle, from the floor up
};

// A window or a door in the +X or +Z wall; the row of cells in front of it stays free.
struct OpeningDescription {
    std::string name;
    std::string kind; // "Window" or "Door"
    char wall = 'Z';  // 'X' or 'Z'
    int from = 0;     // the cells along the wall it spans (z for the X wall, x for the Z wall)
    int to = 0;
};

// A wall lamp that glows, at a cell position along a wall.
struct LightDescription {
    std::string name;
    char wall = 'Z';
    double at = 0.0; // in cells along the wall from its -X or -Z end
};

// How a floor looks: its material and the pattern drawn over it in the accent material.
struct FloorLookDescription {
    std::string material;
    std::string pattern; // "Plain", "Planks", "Tiles", "Checker" or "Border"
    std::string accent;  // empty for "Plain"
};

// A floor group laid differently from the rest of the floor in one design.
struct FloorAreaDescription {
    std::string group;
    FloorLookDescription look;
};

// One look of the room: materials of its floor, walls and trim, and its icon.
struct RoomDesignDescription {
    std::string name;
    std::string icon;
    std::string floor;
    std::string walls;
    std::string trim;
    std::string wainscot; // the lower band of the walls; empty for plain walls
    std::string pattern = "Plain";
    std::string accent;
    std::vector<FloorAreaDescription> areas;
};

struct RoomDescription {
    std::string name;
    int countX = 0;
    int countZ = 0;
    std::vector<FloorGroupDescription> groups;
    std::vector<FixtureDescription> fixtures;
    std::vector<OpeningDescription> openings;
    std::vector<LightDescription> lights;
    std::string doorMaterial = "WoodPainted";
    std::vector<RoomDesignDescription> designs;

    // Whether fixtures or openings keep the cell free of items.
    bool Blocked(int x, int z) const;
};

} // namespace furnish
