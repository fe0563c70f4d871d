/*
 * Turns one area of floor and a named look into flat cubes lying on the area's top. Add picks the
 * helper by the look's pattern; each helper works out positions in room coordinates and hands them
 * to Strip, which appends one mesh part to the caller's array. Nothing is kept between calls, so
 * the prefix alone keeps the names of two areas apart.
 */
#include "apps/furnish-content/FloorPattern.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish {

namespace {
using json = nlohmann::ordered_json;

// The row width aimed for; Planks stretches or narrows it so that whole rows fill the area.
constexpr double PLANK_WIDTH = 0.25;  // two planks to a cell
constexpr double PLANK_LENGTH = 2.0;  // between the end joints of one row
constexpr double PLANK_STAGGER = 0.7; // how far each row's joints move along from the row before
constexpr double SEAM = 0.018;        // the width of a seam between planks
constexpr double GROUT = 0.02;        // the width of a grout line between tiles
constexpr double BORDER_INSET = 0.25; // a border's distance from the area's edge
constexpr double BORDER_WIDTH = 0.1;
constexpr double BORDER_LINE_INSET = 0.45; // the thin line inside the border
constexpr double BORDER_LINE_WIDTH = 0.035;

// Takes edges rather than a centre and a size. The cube is centred on its position, so it is
// raised by half its height to rest on `top`.
void Strip(json& parts, const std::string& name, const std::string& material, double top, double minX,
           double maxX, double minZ, double maxZ) {
    json part = TemplateJson::MeshPart(
        name, "Cube", material, {(minX + maxX) / 2, top + FloorPattern::STRIP_HEIGHT / 2, (minZ + maxZ) / 2},
        {maxX - minX, FloorPattern::STRIP_HEIGHT, maxZ - minZ});
    // Relies on MeshPart putting the component that takes this member first in the list.
    part["components"][0]["castShadows"] = false;
    parts.push_back(std::move(part));
}

// Whole steps of `step` that fit in `length`, at least one.
int Steps(double length, double step) {
    // Rounds to the nearest count, so a quotient of 2.9999 from floating-point division still
    // gives 3.
    return std::max(1, static_cast<int>(std::lround(length / step)));
}

void Planks(json& parts, const std::string& prefix, const FloorPattern::Area& area,
            const std::string& accent) {
    const int rows = Steps(area.maxZ - area.minZ, PLANK_WIDTH);
    // Dividing the depth again by the whole row count leaves no partial row at the far edge: a
    // depth of 1.1 gives 4 rows of 0.275.
    const double width = (area.maxZ - area.minZ) / rows;
    // Starts at 1 and stops before `rows` because seams lie between rows, not on the area's edges.
    for (int row = 1; row < rows; ++row) {
        const double z = area.minZ + row * width;
        Strip(parts, fmt::format("{}Seam{:02}", prefix, row), accent, area.top, area.minX, area.maxX,
              z - SEAM / 2, z + SEAM / 2);
    }
    for (int row = 0; row < rows; ++row) {
        // The offset wraps at one plank length: rows 0, 1, 2 and 4 start at 0, 0.7, 1.4 and 0.8.
        const double offset = std::fmod(row * PLANK_STAGGER, PLANK_LENGTH);
        int joint = 0;
        for (double x = area.minX + offset; x < area.maxX - 0.1; x += PLANK_LENGTH) {
            // Joints within 0.1 of either end are left out, as they would cut off a sliver of
            // plank. `joint` counts only those drawn, so the names in a row run on without gaps.
            if (x > area.minX + 0.1) {
                const double z = area.minZ + row * width;
                Strip(parts, fmt::format("{}Joint{:02}_{}", prefix, row, joint++), accent, area.top,
                      x - SEAM / 2, x + SEAM / 2, z, z + width);
            }
        }
    }
}

// Lines fall on multiples of `cellSize` from the area's minimum corner. Unlike plank rows they are
// not stretched, so the area should measure whole cells.
void Tiles(json& parts, const std::string& prefix, const FloorPattern::Area& area, const std::string& accent,
           double cellSize) {
    const int columns = Steps(area.maxX - area.minX, cellSize);
    const int rows = Steps(area.maxZ - area.minZ, cellSize);
    for (int column = 1; column < columns; ++column) {
        const double x = area.minX + column * cellSize;
        Strip(parts, fmt::format("{}GroutX{:02}", prefix, column), accent, area.top, x - GROUT / 2,
              x + GROUT / 2, area.minZ, area.maxZ);
    }
    for (int row = 1; row < rows; ++row) {
        const double z = area.minZ + row * cellSize;
        Strip(parts, fmt::format("{}GroutZ{:02}", prefix, row), accent, area.top, area.minX, area.maxX,
              z - GROUT / 2, z + GROUT / 2);
    }
}

void Checker(json& parts, const std::string& prefix, const FloorPattern::Area& area,
             const std::string& accent, double cellSize) {
    const int columns = Steps(area.maxX - area.minX, cellSize);
    const int rows = Steps(area.maxZ - area.minZ, cellSize);
    for (int row = 0; row < rows; ++row) {
        // Fills the cells whose column and row add up to an odd number: row 0 starts at column 1,
        // row 1 at column 0. The other cells show the floor's own material.
        for (int column = (row + 1) % 2; column < columns; column += 2) {
            const double x = area.minX + column * cellSize;
            const double z = area.minZ + row * cellSize;
            Strip(parts, fmt::format("{}Tile{:02}_{:02}", prefix, column, row), accent, area.top, x,
                  x + cellSize, z, z + cellSize);
        }
    }
}

// A frame of four strips `inset` inside the area's edges.
void Frame(json& parts, const std::string& prefix, const FloorPattern::Area& area, const std::string& accent,
           double inset, double width) {
    const double minX = area.minX + inset;
    const double maxX = area.maxX - inset;
    const double minZ = area.minZ + inset;
    const double maxZ = area.maxZ - inset;
    // With the border's inset of 0.25 and width of 0.1, both sides must exceed 0.7; the thin line
    // needs more than 0.97, so an area 0.8 wide can get the border without the line.
    if (maxX - minX <= 2 * width || maxZ - minZ <= 2 * width) {
        return; // too small an area for a frame this far in
    }
    Strip(parts, prefix + "Front", accent, area.top, minX, maxX, minZ, minZ + width);
    Strip(parts, prefix + "Back", accent, area.top, minX, maxX, maxZ - width, maxZ);
    // The side strips stop where the front and back strips begin, so the corners are not covered
    // twice.
    Strip(parts, prefix + "Left", accent, area.top, minX, minX + width, minZ + width, maxZ - width);
    Strip(parts, prefix + "Right", accent, area.top, maxX - width, maxX, minZ + width, maxZ - width);
}
} // namespace

// Keep in step with the branches of Add, which draws nothing for a name it does not match, just as
// for "Plain".
bool FloorPattern::Known(const std::string& pattern) {
    return pattern == "Plain" || pattern == "Planks" || pattern == "Tiles" || pattern == "Checker" ||
           pattern == "Border";
}

void FloorPattern::Add(json& parts, const std::string& prefix, const Area& area,
                       const FloorLookDescription& look, double cellSize) {
    if (look.pattern == "Planks") {
        Planks(parts, prefix, area, look.accent);
    } else if (look.pattern == "Tiles") {
        Tiles(parts, prefix, area, look.accent, cellSize);
    } else if (look.pattern == "Checker") {
        Checker(parts, prefix, area, look.accent, cellSize);
    } else if (look.pattern == "Border") {
        Frame(parts, prefix + "Border", area, look.accent, BORDER_INSET, BORDER_WIDTH);
        Frame(parts, prefix + "BorderLine", area, look.accent, BORDER_LINE_INSET, BORDER_LINE_WIDTH);
    }
}

} // namespace furnish
