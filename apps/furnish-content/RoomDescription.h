#pragma once

// A room as its author describes it in content/authoring/rooms.json: the
// size of its floor grid in cells, how the grid divides into cell groups, and
// its design variants. The generator turns it into the room template.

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

// One look of the room: materials of its floor, walls and trim, and its icon.
struct RoomDesignDescription {
    std::string name;
    std::string icon;
    std::string floor;
    std::string walls;
    std::string trim;
    std::string wainscot; // the lower band of the walls; empty for plain walls
};

struct RoomDescription {
    std::string name;
    int countX = 0;
    int countZ = 0;
    std::vector<FloorGroupDescription> groups;
    std::vector<RoomDesignDescription> designs;
};

} // namespace furnish
