/*
 * Reads a room's fixtures, openings and lights and builds their parts. Read needs the room's grid
 * size to be set, since it checks cells against it. ResolveItems must follow once both rooms and
 * items are read, and before Fixtures, which draws whatever parts a fixture then holds. Fixtures
 * gives the furniture and lamps that do not depend on a design, while AddOpenings takes a design
 * for its trim. Windows, doors and lamps are placed through Wall, so their shapes are written once
 * for both walls.
 */
#include "apps/furnish-content/RoomFittings.h"

#include "apps/furnish-content/ItemGenerator.h"
#include "apps/furnish-content/TemplateJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace furnish {

namespace {
using json = nlohmann::ordered_json;

// Heights above the floor. Windows start above the tallest hung item's bottom and end below the
// wall sensors' band, lamps sit above both.
constexpr double WINDOW_BOTTOM = 1.0;
// With WINDOW_BOTTOM this gives a window 1.1 high, centred 1.55 above the floor.
constexpr double WINDOW_TOP = 2.1;
constexpr double DOOR_HEIGHT = 2.05;
constexpr double LAMP_HEIGHT = 2.18;

// Accepts exactly one letter, which is why callers may then keep only the first character.
bool Walled(const std::string& wall) {
    return wall == "X" || wall == "Z";
}

// Where along a wall a cell position lies, and how a part is put against the wall: `along` runs
// along the wall, `up` from the floor's top, `out` from the wall's inner face into the room.
struct Wall {
    char name;
    double floorY;
    double start; // the room coordinate of the wall's -X or -Z end
    double face;  // the room coordinate of its inner face

    // The face is the wall's larger coordinate, so moving out into the room subtracts. On the Z
    // wall `along` becomes x and `out` moves along z; on the X wall the two change places.
    Triple Position(double along, double up, double out) const {
        return name == 'Z' ? Triple{start + along, floorY + up, face - out}
                           : Triple{face - out, floorY + up, start + along};
    }
    // Swaps the axes in the same way as Position; the two must change together or parts would lie
    // across their wall.
    Triple Size(double along, double up, double out) const {
        return name == 'Z' ? Triple{along, up, out} : Triple{out, up, along};
    }
};

// The grid is centred on x but starts at frontZ on z, so the walls need different sums. With 8 x
// 10 cells of 0.5 and frontZ at -2.5, the Z wall starts at x -2 with its face at z 2.5, and the X
// wall starts at z -2.5 with its face at x 2. Any name but 'Z' gives the X wall.
Wall WallOf(const RoomLayout& layout, const RoomDescription& room, char name) {
    const double width = room.countX * layout.cellSize;
    const double depth = room.countZ * layout.cellSize;
    if (name == 'Z') {
        return {name, layout.floorY, -width / 2, layout.frontZ + depth};
    }
    return {name, layout.floorY, layout.frontZ, width / 2};
}

// Takes the centre and size in wall terms. A part touches the wall when its `out` is half its
// `sizeOut`, and sinks into it when `out` is less.
void Part(json& parts, const Wall& wall, const std::string& name, const std::string& mesh,
          const std::string& material, double along, double up, double out, double sizeAlong, double sizeUp,
          double sizeOut) {
    parts.push_back(TemplateJson::MeshPart(name, mesh, material, wall.Position(along, up, out),
                                           wall.Size(sizeAlong, sizeUp, sizeOut)));
}

// `from` and `to` are distances along the wall, not cells. Each part's name starts with the
// opening's name, which is what keeps the parts of several windows apart in one list.
void Window(json& parts, const Wall& wall, const std::string& name, double from, double to,
            const std::string& trim) {
    const double middle = (from + to) / 2;
    // Leaves 0.05 free at each end of the span, so a window over two cells of 0.5 is 0.9 wide.
    const double width = to - from - 0.1;
    const double height = WINDOW_TOP - WINDOW_BOTTOM;
    const double centre = (WINDOW_TOP + WINDOW_BOTTOM) / 2;
    // The pane reaches 0.02 out from the wall and the frame around it 0.06, so the glass appears
    // set back.
    Part(parts, wall, name + "Glass", "Cube", "WindowSky", middle, centre, 0.01, width - 0.08, height - 0.06,
         0.02);
    Part(parts, wall, name + "Top", "Cube", trim, middle, WINDOW_TOP, 0.03, width + 0.06, 0.07, 0.06);
    Part(parts, wall, name + "Sill", "RoundedCube", trim, middle, WINDOW_BOTTOM - 0.02, 0.06, width + 0.14,
         0.06, 0.14);
    Part(parts, wall, name + "Left", "Cube", trim, middle - width / 2, centre, 0.03, 0.07, height, 0.06);
    Part(parts, wall, name + "Right", "Cube", trim, middle + width / 2, centre, 0.03, 0.07, height, 0.06);
    // The bars reach 0.045 out: in front of the glass but behind the face of the frame.
    Part(parts, wall, name + "Mullion", "Cube", trim, middle, centre, 0.025, 0.04, height - 0.06, 0.04);
    Part(parts, wall, name + "Transom", "Cube", trim, middle, centre + height * 0.2, 0.025, width - 0.08,
         0.04, 0.04);
    // The radiator under the window is why nothing stands in front of it.
    Part(parts, wall, name + "Radiator", "RoundedCube", "Radiator", middle, 0.42, 0.07, width - 0.2, 0.56,
         0.08);
    // Runs from the floor to 0.16, ending just inside the radiator so that no gap shows.
    Part(parts, wall, name + "RadiatorPipe", "Cylinder", "Steel", middle - width / 2 + 0.12, 0.08, 0.07, 0.03,
         0.16, 0.03);
}

// Leaf and trim have separate materials: the trim follows the design, while the leaf is the same
// in every design of the room.
void Door(json& parts, const Wall& wall, const std::string& name, double from, double to,
          const std::string& trim, const std::string& leaf) {
    const double middle = (from + to) / 2;
    // The span less 0.14; over two cells of 0.5 the leaf is 0.86 wide.
    const double width = to - from - 0.14;
    Part(parts, wall, name + "Leaf", "Cube", leaf, middle, DOOR_HEIGHT / 2, 0.03, width, DOOR_HEIGHT, 0.06);
    // The leaf's front is 0.06 out and the panels reach from 0.055 to 0.075, so they stand out of
    // it without a gap behind.
    Part(parts, wall, name + "PanelLow", "RoundedCube", leaf, middle, 0.55, 0.065, width - 0.22, 0.7, 0.02);
    Part(parts, wall, name + "PanelHigh", "RoundedCube", leaf, middle, 1.5, 0.065, width - 0.22, 0.7, 0.02);
    // Its lower edge meets the top of the leaf, and the extra 0.18 is the width of both jambs, so
    // it ends flush with them.
    Part(parts, wall, name + "Head", "Cube", trim, middle, DOOR_HEIGHT + 0.04, 0.04, width + 0.18, 0.08,
         0.08);
    // A jamb is 0.09 wide and set half of that beyond the leaf, so its inner edge meets the leaf's
    // edge.
    Part(parts, wall, name + "JambLeft", "Cube", trim, middle - width / 2 - 0.045, DOOR_HEIGHT / 2, 0.04,
         0.09, DOOR_HEIGHT, 0.08);
    Part(parts, wall, name + "JambRight", "Cube", trim, middle + width / 2 + 0.045, DOOR_HEIGHT / 2, 0.04,
         0.09, DOOR_HEIGHT, 0.08);
    Part(parts, wall, name + "Knob", "Sphere", "Brass", middle + width / 2 - 0.1, 1.0, 0.09, 0.07, 0.07,
         0.07);
    Part(parts, wall, name + "Rose", "Cylinder", "Brass", middle + width / 2 - 0.1, 1.0, 0.065, 0.06, 0.06,
         0.02);
}

// The arm reaches from 0.015 to 0.145 out and so ends inside both the plate and the bulb, which
// joins the three. The bulb hangs slightly below the shade and stays visible.
void Lamp(json& parts, const Wall& wall, const std::string& name, double along) {
    Part(parts, wall, name + "Plate", "RoundedCube", "Brass", along, LAMP_HEIGHT, 0.015, 0.1, 0.16, 0.03);
    Part(parts, wall, name + "Arm", "Cylinder", "Brass", along, LAMP_HEIGHT - 0.02, 0.08, 0.025, 0.03, 0.13);
    Part(parts, wall, name + "Bulb", "Sphere", "Glow", along, LAMP_HEIGHT - 0.03, 0.16, 0.09, 0.09, 0.09);
    Part(parts, wall, name + "Shade", "Cone", "LampShade", along, LAMP_HEIGHT + 0.02, 0.16, 0.22, 0.16, 0.22);
}

// Both corners belong to the rectangle, so equal corners mean one cell. The room's counts must
// already be known.
Result<CellRectangle> ReadRectangle(const AuthoringReader& reader, const rapidjson::Value& entry,
                                    const std::string& site, const RoomDescription& room) {
    Result<std::array<int, 2>> from = reader.CellPair(entry, "from", site, 0);
    Result<std::array<int, 2>> to = reader.CellPair(entry, "to", site, 0);
    if (!from || !to) {
        return Failure{!from ? from.Error() : to.Error()};
    }
    const CellRectangle cells{from.Value()[0], from.Value()[1], to.Value()[0], to.Value()[1]};
    // The last valid index is one less than the count: in a grid 8 cells wide, toX may be 7 but
    // not 8.
    if (cells.toX >= room.countX || cells.toZ >= room.countZ || cells.fromX > cells.toX ||
        cells.fromZ > cells.toZ) {
        return reader.Fault(
            site, fmt::format("from/to must be corners inside the {} x {} grid", room.countX, room.countZ));
    }
    return cells;
}
} // namespace

// An opening blocks only the single row of cells along its wall: the last z for the Z wall, the
// last x for the X wall. Lights block nothing.
bool RoomDescription::Blocked(int x, int z) const {
    for (const FixtureDescription& fixture : fixtures) {
        if (fixture.cells.Holds(x, z)) {
            return true;
        }
    }
    for (const OpeningDescription& opening : openings) {
        const bool front = opening.wall == 'Z' ? z == countZ - 1 && x >= opening.from && x <= opening.to
                                               : x == countX - 1 && z >= opening.from && z <= opening.to;
        if (front) {
            return true;
        }
    }
    return false;
}

// All three lists may be absent. Entries are appended to the room as they pass, so after a fault
// the room holds those read before it and should not be used.
Result<void> RoomFittings::Read(const AuthoringReader& reader, const rapidjson::Value& entry,
                                const std::string& site, RoomDescription& room) {
    // Shared by all three lists, so a lamp cannot take the name of a fixture or a window.
    std::set<std::string> names;
    if (entry.HasMember("fixtures")) {
        Result<const rapidjson::Value*> list = reader.List(entry, "fixtures", site);
        if (!list) {
            return Failure{list.Error()};
        }
        for (rapidjson::SizeType index = 0; index < list.Value()->Size(); ++index) {
            const rapidjson::Value& fixture = (*list.Value())[index];
            const std::string fixtureSite = fmt::format("{}: fixtures[{}]", site, index);
            if (!fixture.IsObject()) {
                return reader.Fault(fixtureSite, "expected an object");
            }
            if (Result<void> known =
                    reader.OnlyKnown(fixture, fixtureSite, {"name", "from", "to", "item", "angle", "parts"});
                !known) {
                return known;
            }
            FixtureDescription description;
            Result<std::string> name = reader.Text(fixture, "name", fixtureSite);
            Result<CellRectangle> cells = ReadRectangle(reader, fixture, fixtureSite, room);
            Result<std::string> item = reader.OptionalText(fixture, "item", fixtureSite, "");
            Result<double> angle = reader.OptionalNumber(fixture, "angle", fixtureSite, 0.0);
            for (const std::string* error : {&name.Error(), &cells.Error(), &item.Error(), &angle.Error()}) {
                if (!error->empty()) {
                    return Failure{*error};
                }
            }
            const int degrees = static_cast<int>(angle.Value());
            // The first test refuses fractions: 90.5 is cut to 90 and no longer equals the number
            // read. The sign needs its own test because -90 also divides evenly by 90.
            if (degrees != angle.Value() || degrees % 90 != 0 || degrees < 0 || degrees >= 360) {
                return reader.Fault(fixtureSite, "angle: expected 0, 90, 180 or 270");
            }
            // An absent item reads as empty text, so the two sides are equal when both members are
            // given or neither is; both cases are faults.
            if (!item.Value().empty() == fixture.HasMember("parts")) {
                return reader.Fault(fixtureSite, "expected either \"item\" or \"parts\"");
            }
            if (!names.insert(name.Value()).second) {
                return reader.Fault(fixtureSite, fmt::format("another fixture is named '{}'", name.Value()));
            }
            description.name = name.Value();
            description.cells = cells.Value();
            description.item = item.Value();
            description.angle = degrees;
            // A fixture that names an item keeps its parts empty until ResolveItems fills them.
            if (fixture.HasMember("parts")) {
                Result<std::vector<ItemPartDescription>> parts =
                    ItemGenerator::ReadParts(reader, fixture, "parts", fixtureSite);
                if (!parts) {
                    return Failure{parts.Error()};
                }
                description.parts = std::move(parts).Value();
            }
            room.fixtures.push_back(std::move(description));
        }
    }
    if (entry.HasMember("openings")) {
        Result<const rapidjson::Value*> list = reader.List(entry, "openings", site);
        if (!list) {
            return Failure{list.Error()};
        }
        for (rapidjson::SizeType index = 0; index < list.Value()->Size(); ++index) {
            const rapidjson::Value& opening = (*list.Value())[index];
            const std::string openingSite = fmt::format("{}: openings[{}]", site, index);
            if (!opening.IsObject()) {
                return reader.Fault(openingSite, "expected an object");
            }
            if (Result<void> known =
                    reader.OnlyKnown(opening, openingSite, {"name", "kind", "wall", "cells"});
                !known) {
                return known;
            }
            Result<std::string> name = reader.Text(opening, "name", openingSite);
            Result<std::string> kind = reader.Text(opening, "kind", openingSite);
            Result<std::string> wall = reader.Text(opening, "wall", openingSite);
            Result<std::array<int, 2>> cells = reader.CellPair(opening, "cells", openingSite, 0);
            for (const std::string* error : {&name.Error(), &kind.Error(), &wall.Error(), &cells.Error()}) {
                if (!error->empty()) {
                    return Failure{*error};
                }
            }
            if (kind.Value() != "Window" && kind.Value() != "Door") {
                return reader.Fault(
                    openingSite,
                    fmt::format("kind: expected \"Window\" or \"Door\", got \"{}\"", kind.Value()));
            }
            if (!Walled(wall.Value())) {
                return reader.Fault(openingSite, "wall: expected \"X\" or \"Z\"");
            }
            const char side = wall.Value()[0];
            // The Z wall runs along x and so is countX cells long; the X wall runs along z.
            const int length = side == 'Z' ? room.countX : room.countZ;
            // First and last are both included and may be equal. On a wall of 8 cells, 6 and 7 are
            // accepted, 7 and 8 are not.
            if (cells.Value()[0] > cells.Value()[1] || cells.Value()[1] >= length) {
                return reader.Fault(
                    openingSite,
                    fmt::format("cells: expected the first and last of the wall's {} cells it spans",
                                length));
            }
            if (!names.insert(name.Value()).second) {
                return reader.Fault(openingSite, fmt::format("another fitting is named '{}'", name.Value()));
            }
            room.openings.push_back({name.Value(), kind.Value(), side, cells.Value()[0], cells.Value()[1]});
        }
    }
    if (entry.HasMember("lights")) {
        Result<const rapidjson::Value*> list = reader.List(entry, "lights", site);
        if (!list) {
            return Failure{list.Error()};
        }
        for (rapidjson::SizeType index = 0; index < list.Value()->Size(); ++index) {
            const rapidjson::Value& light = (*list.Value())[index];
            const std::string lightSite = fmt::format("{}: lights[{}]", site, index);
            if (!light.IsObject()) {
                return reader.Fault(lightSite, "expected an object");
            }
            if (Result<void> known = reader.OnlyKnown(light, lightSite, {"name", "wall", "at"}); !known) {
                return known;
            }
            Result<std::string> name = reader.Text(light, "name", lightSite);
            Result<std::string> wall = reader.Text(light, "wall", lightSite);
            Result<double> at = reader.Number(light, "at", lightSite);
            for (const std::string* error : {&name.Error(), &wall.Error(), &at.Error()}) {
                if (!error->empty()) {
                    return Failure{*error};
                }
            }
            if (!Walled(wall.Value())) {
                return reader.Fault(lightSite, "wall: expected \"X\" or \"Z\"");
            }
            const char side = wall.Value()[0];
            const int length = side == 'Z' ? room.countX : room.countZ;
            // A position, not a cell index, so fractions and the far end itself are allowed: 2.5
            // is the middle of cell 2, and 8 is the end of a wall of 8 cells.
            if (at.Value() < 0.0 || at.Value() > length) {
                return reader.Fault(lightSite,
                                    fmt::format("at: expected a cell position from 0 to {}", length));
            }
            if (!names.insert(name.Value()).second) {
                return reader.Fault(lightSite, fmt::format("another fitting is named '{}'", name.Value()));
            }
            room.lights.push_back({name.Value(), side, at.Value()});
        }
    }
    // The room's current value is the fallback, so leaving the member out changes nothing.
    Result<std::string> door = reader.OptionalText(entry, "doorMaterial", site, room.doorMaterial);
    if (!door) {
        return Failure{door.Error()};
    }
    room.doorMaterial = door.Value();
    return {};
}

// Copies the named item's parts into the fixture, so Fixtures need not know where they came from.
// It is a separate step because it needs the full item list, and a name that is not in it ends the
// pass with a fault.
Result<void> RoomFittings::ResolveItems(const std::string& file, std::vector<RoomDescription>& rooms,
                                        const std::vector<ItemDescription>& items) {
    for (RoomDescription& room : rooms) {
        for (FixtureDescription& fixture : room.fixtures) {
            // No item name means the fixture brought parts of its own, which must not be replaced.
            if (fixture.item.empty()) {
                continue;
            }
            const auto found = std::find_if(items.begin(), items.end(), [&](const ItemDescription& item) {
                return item.name == fixture.item;
            });
            if (found == items.end()) {
                return Failure{fmt::format("{}: room {}: fixture {}: item: no item '{}' is described", file,
                                           room.name, fixture.name, fixture.item)};
            }
            fixture.parts = found->parts;
        }
    }
    return {};
}

// Returns one "Fixtures" object with the furniture first and the lamps' parts after it. Furniture
// parts are relative to their fixture, while lamp parts are direct children placed in room
// coordinates.
json RoomFittings::Fixtures(const RoomLayout& layout, const RoomDescription& room) {
    const double minX = -room.countX * layout.cellSize / 2;
    json children = json::array();
    for (const FixtureDescription& fixture : room.fixtures) {
        json object = json::object();
        object["name"] = fixture.name;
        // The + 1 takes in the far side of the last cell, so this is the rectangle's middle. In a
        // room 8 cells of 0.5 wide, cells 2 to 3 give -2 + 6 * 0.25 = -0.5.
        const double x = minX + (fixture.cells.fromX + fixture.cells.toX + 1) * layout.cellSize / 2;
        const double z = layout.frontZ + (fixture.cells.fromZ + fixture.cells.toZ + 1) * layout.cellSize / 2;
        // Set at floor height, since the parts are described from the floor up; the turn below is
        // then about the rectangle's centre.
        object["position"] = TemplateJson::Vector({x, layout.floorY, z});
        if (fixture.angle != 0) {
            object["rotation"] = TemplateJson::Vector({0, static_cast<double>(fixture.angle), 0});
        }
        object["children"] = ItemGenerator::Parts(fixture.parts);
        children.push_back(std::move(object));
    }
    json lamps = json::array();
    for (const LightDescription& light : room.lights) {
        const Wall wall = WallOf(layout, room, light.wall);
        Lamp(lamps, wall, light.name, light.at * layout.cellSize);
    }
    for (json& lamp : lamps) {
        children.push_back(std::move(lamp));
    }
    json fixtures = json::object();
    fixtures["name"] = "Fixtures";
    fixtures["children"] = std::move(children);
    return fixtures;
}

// Appends to the caller's list, so the openings can join other parts of the same design. Names
// come from the openings alone and repeat if two designs are added to one list.
void RoomFittings::AddOpenings(json& parts, const RoomLayout& layout, const RoomDescription& room,
                               const RoomDesignDescription& design) {
    for (const OpeningDescription& opening : room.openings) {
        const Wall wall = WallOf(layout, room, opening.wall);
        const double from = opening.from * layout.cellSize;
        // The last cell is included, so the span ends at its far side: cells 2 to 3 of 0.5 run
        // from 1.0 to 2.0 along the wall.
        const double to = (opening.to + 1) * layout.cellSize;
        if (opening.kind == "Window") {
            Window(parts, wall, opening.name, from, to, design.trim);
        } else {
            Door(parts, wall, opening.name, from, to, design.trim, room.doorMaterial);
        }
    }
}

} // namespace furnish
