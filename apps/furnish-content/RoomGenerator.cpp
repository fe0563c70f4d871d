/*
 * Turns the authoring file's "layout" and "rooms" into checked room descriptions, and each
 * description into the JSON object tree of one room. Reading comes first: Read walks the file,
 * ReadRoom checks one room and ReadLook one floor look, and the first fault ends the whole read.
 * Generate then builds the tree from Cells, Design and RoomFittings without checking again, so it
 * relies on what ReadRoom has enforced. Both halves share the grid: cells counted from the -X/-Z
 * corner, walls on +X and +Z, and the other two sides open.
 */
#include "apps/furnish-content/RoomGenerator.h"

#include "apps/furnish-content/FloorPattern.h"
#include "apps/furnish-content/RoomFittings.h"
#include "apps/furnish-content/TemplateJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace furnish {

namespace {
using json = nlohmann::ordered_json;

constexpr const char* FLOOR_CELL_TEMPLATE = "cells/FloorCell";

// The grid's extent in the room's own space.
struct GridExtent {
    // The edges of the cells themselves: walls, trim and apron all lie outside these bounds and
    // are added by whoever needs them.
    double minX, maxX, minZ, maxZ;

    double CenterX() const { return (minX + maxX) / 2.0; }
    double CenterZ() const { return (minZ + maxZ) / 2.0; }
    double Width() const { return maxX - minX; }
    double Depth() const { return maxZ - minZ; }
};

// The grid is centred on X but starts at frontZ on Z. With cellSize 0.5, frontZ -1 and a room of 4
// x 6 cells, X runs from -1 to 1 and Z from -1 to 2. Cells, Design and Generate all place things
// from this result, so they stay aligned as long as none of them works out the bounds for itself.
GridExtent Extent(const RoomLayout& layout, const RoomDescription& room) {
    const double width = room.countX * layout.cellSize;
    const double depth = room.countZ * layout.cellSize;
    return {-width / 2.0, width / 2.0, layout.frontZ, layout.frontZ + depth};
}

// Any kind other than "FloorIgnore" falls through to the plain floor component; ReadRoom lets only
// the two kinds pass, so a third kind has to be added in both places.
const char* GroupComponent(const std::string& kind) {
    return kind == "FloorIgnore" ? "ConnectingCellsParentFloorIgnore" : "ConnectingCellsParentFloor";
}
} // namespace

// Works on the caller's objects directly: on a fault, layout may already hold some of the new
// values and rooms the entries read before the faulty one, so a caller should not use either after
// a failure. Rooms are appended and the vector is not cleared first. Fixtures that show an item
// get their parts from RoomFittings::ResolveItems, which is not called here.
Result<void> RoomGenerator::Read(const AuthoringReader& reader, RoomLayout& layout,
                                 std::vector<RoomDescription>& rooms) {
    const rapidjson::Value& root = reader.Root();
    if (Result<void> known = reader.OnlyKnown(root, "file", {"layout", "rooms"}); !known) {
        return known;
    }
    // The layout is optional. Without it the caller's values stay as they are, and the size check
    // at the end of this block does not run on them.
    if (root.HasMember("layout")) {
        const rapidjson::Value& entry = root["layout"];
        if (!entry.IsObject()) {
            return reader.Fault("layout", "expected an object");
        }
        if (Result<void> known = reader.OnlyKnown(
                entry, "layout",
                {"cellSize", "floorY", "frontZ", "wallHeight", "wallThickness", "apronX", "apronZ"});
            !known) {
            return known;
        }
        // Pairs each key with the field it fills. The field's present value is handed over as the
        // default, so a key that is left out keeps what the caller had set. A new member needs an
        // entry here and in the list of known keys above, or it is refused as unknown.
        const std::pair<const char*, double*> members[] = {{"cellSize", &layout.cellSize},
                                                           {"floorY", &layout.floorY},
                                                           {"frontZ", &layout.frontZ},
                                                           {"wallHeight", &layout.wallHeight},
                                                           {"wallThickness", &layout.wallThickness},
                                                           {"apronX", &layout.apronX},
                                                           {"apronZ", &layout.apronZ}};
        for (const auto& [key, target] : members) {
            Result<double> value = reader.OptionalNumber(entry, key, "layout", *target);
            if (!value) {
                return Failure{value.Error()};
            }
            *target = value.Value();
        }
        // Checked after the loop, so defaults and authored values are judged together. floorY and
        // frontZ are positions rather than sizes, so they may be zero or negative.
        if (layout.cellSize <= 0.0 || layout.wallThickness <= 0.0 || layout.wallHeight <= 0.0) {
            return reader.Fault("layout", "cellSize, wallThickness and wallHeight must be above 0");
        }
    }
    Result<const rapidjson::Value*> list = reader.List(root, "rooms", "file");
    if (!list) {
        return Failure{list.Error()};
    }
    std::set<std::string> names;
    for (rapidjson::SizeType index = 0; index < list.Value()->Size(); ++index) {
        const rapidjson::Value& entry = (*list.Value())[index];
        // The label that starts the fault texts for this room, such as "rooms[2] (Kitchen)". The
        // entry has not been checked yet, hence the type tests: RapidJSON's HasMember needs an
        // object and GetString needs a string. A bad entry simply keeps the bare index, and
        // ReadRoom reports what is wrong with it.
        std::string site = fmt::format("rooms[{}]", index);
        if (entry.IsObject() && entry.HasMember("name") && entry["name"].IsString()) {
            site += fmt::format(" ({})", entry["name"].GetString());
        }
        Result<RoomDescription> room = ReadRoom(reader, entry, site);
        if (!room) {
            return Failure{room.Error()};
        }
        // insert gives false in its second value when the name is already in the set. The name is
        // copied into the set before the room is moved away below.
        if (!names.insert(room.Value().name).second) {
            return reader.Fault(site, "a room of this name is described twice");
        }
        rooms.push_back(std::move(room).Value());
    }
    return {};
}

// The steps depend on each other: the grid size is needed to check the groups and to read the
// fittings, the fittings decide which cells are blocked, and the group names must be known before
// a design's areas can refer to them. Keep that order when adding members.
Result<RoomDescription> RoomGenerator::ReadRoom(const AuthoringReader& reader, const rapidjson::Value& entry,
                                                const std::string& site) {
    if (!entry.IsObject()) {
        return reader.Fault(site, "expected an object");
    }
    if (Result<void> known = reader.OnlyKnown(entry, site,
                                              {"name", "countX", "countZ", "groups", "fixtures", "openings",
                                               "lights", "doorMaterial", "designs"});
        !known) {
        return Failure{known.Error()};
    }
    RoomDescription room;
    Result<std::string> name = reader.Text(entry, "name", site);
    Result<int> countX = reader.Count(entry, "countX", site, 1);
    Result<int> countZ = reader.Count(entry, "countZ", site, 1);
    // All three members are read before any is judged, and an empty error text means success. The
    // first failure in the order of this list is the one reported. The values may only be taken
    // after this loop; the same pattern is used for groups and designs below.
    for (const std::string* error : {&name.Error(), &countX.Error(), &countZ.Error()}) {
        if (!error->empty()) {
            return Failure{*error};
        }
    }
    room.name = name.Value();
    room.countX = countX.Value();
    room.countZ = countZ.Value();

    Result<const rapidjson::Value*> groups = reader.List(entry, "groups", site);
    if (!groups) {
        return Failure{groups.Error()};
    }
    // One slot per cell, row by row along X, holding the index of the group that owns it or -1 for
    // none. In a grid 4 cells wide, cell (1, 2) is slot 2 * 4 + 1 = 9.
    std::vector<int> owner(static_cast<std::size_t>(room.countX * room.countZ), -1);
    bool hasFloorGroup = false;
    for (rapidjson::SizeType index = 0; index < groups.Value()->Size(); ++index) {
        const rapidjson::Value& group = (*groups.Value())[index];
        const std::string groupSite = fmt::format("{}: groups[{}]", site, index);
        if (!group.IsObject()) {
            return reader.Fault(groupSite, "expected an object");
        }
        if (Result<void> known = reader.OnlyKnown(group, groupSite, {"name", "kind", "from", "to"}); !known) {
            return Failure{known.Error()};
        }
        FloorGroupDescription description;
        Result<std::string> groupName = reader.Text(group, "name", groupSite);
        Result<std::string> kind = reader.Text(group, "kind", groupSite);
        Result<std::array<int, 2>> from = reader.CellPair(group, "from", groupSite, 0);
        Result<std::array<int, 2>> to = reader.CellPair(group, "to", groupSite, 0);
        for (const std::string* error : {&groupName.Error(), &kind.Error(), &from.Error(), &to.Error()}) {
            if (!error->empty()) {
                return Failure{*error};
            }
        }
        if (kind.Value() != "Floor" && kind.Value() != "FloorIgnore") {
            return reader.Fault(
                groupSite,
                fmt::format("kind: expected \"Floor\" or \"FloorIgnore\", got \"{}\"", kind.Value()));
        }
        // Filled by position, so these values have to follow the order of the fields in
        // FloorGroupDescription: X before Z, and the from corner before the to corner.
        description = {groupName.Value(), kind.Value(),  from.Value()[0],
                       from.Value()[1],   to.Value()[0], to.Value()[1]};
        // Both corners belong to the group. In a 4 x 3 grid a "to" of [3, 2] is the last cell and
        // [4, 2] fails, as does a "from" of [2, 0] with a "to" of [1, 2]. This has to come before
        // the loop below, which uses the corners to index owner.
        if (description.toX >= room.countX || description.toZ >= room.countZ ||
            description.fromX > description.toX || description.fromZ > description.toZ) {
            return reader.Fault(groupSite, fmt::format("from/to must be corners inside the {} x {} grid",
                                                       room.countX, room.countZ));
        }
        for (int z = description.fromZ; z <= description.toZ; ++z) {
            for (int x = description.fromX; x <= description.toX; ++x) {
                // Taken by reference so that claiming the cell writes into owner. If groups[0]
                // covers (0, 0) to (1, 1) and groups[1] covers (1, 1) to (2, 2), the second one
                // fails at cell (1, 1) and the fault names groups[0].
                int& cell = owner[static_cast<std::size_t>(z * room.countX + x)];
                if (cell >= 0) {
                    return reader.Fault(
                        groupSite, fmt::format("cell ({}, {}) already belongs to groups[{}]", x, z, cell));
                }
                cell = static_cast<int>(index);
            }
        }
        hasFloorGroup = hasFloorGroup || description.kind == "Floor";
        room.groups.push_back(std::move(description));
    }
    // The loop above keeps a cell from having two owners and this one from having none. Together
    // they make the groups an exact tiling of the grid, so Cells creates one object per cell with
    // no gaps or repeats.
    for (int z = 0; z < room.countZ; ++z) {
        for (int x = 0; x < room.countX; ++x) {
            if (owner[static_cast<std::size_t>(z * room.countX + x)] < 0) {
                return reader.Fault(site, fmt::format("cell ({}, {}) belongs to no group", x, z));
            }
        }
    }
    // This also guarantees that groups is not empty, which Generate needs when it takes the first
    // one.
    if (!hasFloorGroup) {
        return reader.Fault(site, "needs at least one group of kind \"Floor\"");
    }
    // Has to run before the first call of room.Blocked below, since the answer depends on the
    // fixtures and openings read here.
    if (Result<void> fittings = RoomFittings::Read(reader, entry, site, room); !fittings) {
        return Failure{fittings.Error()};
    }
    // Both loop conditions test the flag, so the search ends at the first free cell. That cell may
    // lie in a group of either kind.
    bool anyFree = false;
    for (int z = 0; z < room.countZ && !anyFree; ++z) {
        for (int x = 0; x < room.countX && !anyFree; ++x) {
            anyFree = !room.Blocked(x, z);
        }
    }
    if (!anyFree) {
        return reader.Fault(site, "its fixtures and openings leave no cell free");
    }

    Result<const rapidjson::Value*> designs = reader.List(entry, "designs", site);
    if (!designs) {
        return Failure{designs.Error()};
    }
    // Created anew for each room: two rooms may use the same icon, two designs of one room may
    // not.
    std::set<std::string> icons;
    for (rapidjson::SizeType index = 0; index < designs.Value()->Size(); ++index) {
        const rapidjson::Value& design = (*designs.Value())[index];
        const std::string designSite = fmt::format("{}: designs[{}]", site, index);
        if (!design.IsObject()) {
            return reader.Fault(designSite, "expected an object");
        }
        if (Result<void> known = reader.OnlyKnown(
                design, designSite,
                {"name", "icon", "floor", "walls", "trim", "wainscot", "pattern", "accent", "areas"});
            !known) {
            return Failure{known.Error()};
        }
        Result<std::string> designName = reader.Text(design, "name", designSite);
        Result<std::string> icon = reader.Text(design, "icon", designSite);
        Result<std::string> floor = reader.Text(design, "floor", designSite);
        Result<std::string> walls = reader.Text(design, "walls", designSite);
        Result<std::string> trim = reader.Text(design, "trim", designSite);
        // The only one of these texts that may be left out; Design builds the wainscot and its
        // rail only when this is not empty.
        Result<std::string> wainscot = reader.OptionalText(design, "wainscot", designSite, "");
        for (const std::string* error : {&designName.Error(), &icon.Error(), &floor.Error(), &walls.Error(),
                                         &trim.Error(), &wainscot.Error()}) {
            if (!error->empty()) {
                return Failure{*error};
            }
        }
        if (!icons.insert(icon.Value()).second) {
            return reader.Fault(designSite,
                                fmt::format("icon '{}' is used by another design of this room; the "
                                            "picker tells designs apart by their icon",
                                            icon.Value()));
        }
        RoomDesignDescription description;
        description.name = designName.Value();
        description.icon = icon.Value();
        description.floor = floor.Value();
        description.walls = walls.Value();
        description.trim = trim.Value();
        description.wainscot = wainscot.Value();
        // The look repeats the floor material already stored above, so only pattern and accent are
        // taken from it. Areas, further down, keep the whole look.
        Result<FloorLookDescription> look = ReadLook(reader, design, designSite, floor.Value());
        if (!look) {
            return Failure{look.Error()};
        }
        description.pattern = look.Value().pattern;
        description.accent = look.Value().accent;
        if (design.HasMember("areas")) {
            Result<const rapidjson::Value*> areas = reader.List(design, "areas", designSite);
            if (!areas) {
                return Failure{areas.Error()};
            }
            for (rapidjson::SizeType areaIndex = 0; areaIndex < areas.Value()->Size(); ++areaIndex) {
                const rapidjson::Value& area = (*areas.Value())[areaIndex];
                const std::string areaSite = fmt::format("{}: areas[{}]", designSite, areaIndex);
                if (!area.IsObject()) {
                    return reader.Fault(areaSite, "expected an object");
                }
                if (Result<void> known =
                        reader.OnlyKnown(area, areaSite, {"group", "floor", "pattern", "accent"});
                    !known) {
                    return Failure{known.Error()};
                }
                Result<std::string> group = reader.Text(area, "group", areaSite);
                Result<std::string> areaFloor = reader.Text(area, "floor", areaSite);
                if (!group || !areaFloor) {
                    return Failure{!group ? group.Error() : areaFloor.Error()};
                }
                // Design matches areas to groups by name and passes over a name that fits none
                // without a word, so a misspelt group has to be caught here.
                const bool known =
                    std::any_of(room.groups.begin(), room.groups.end(),
                                [&](const FloorGroupDescription& g) { return g.name == group.Value(); });
                if (!known) {
                    return reader.Fault(areaSite,
                                        fmt::format("group: the room has no group '{}'", group.Value()));
                }
                Result<FloorLookDescription> areaLook = ReadLook(reader, area, areaSite, areaFloor.Value());
                if (!areaLook) {
                    return Failure{areaLook.Error()};
                }
                description.areas.push_back({group.Value(), areaLook.Value()});
            }
        }
        room.designs.push_back(std::move(description));
    }
    // Counted after all designs are read, so a fault inside a design is reported before a wrong
    // number of them. The lower bound also means that Generate has a first design to switch on.
    if (room.designs.size() < 2 || room.designs.size() > 4) {
        return reader.Fault(site, "needs 2 to 4 designs for the design picker");
    }
    return room;
}

// Shared by a design's main floor and its areas, so both follow the same rules for pattern and
// accent. The floor material is passed in because the callers have already read and checked it.
Result<FloorLookDescription> RoomGenerator::ReadLook(const AuthoringReader& reader,
                                                     const rapidjson::Value& entry, const std::string& site,
                                                     const std::string& floor) {
    Result<std::string> pattern = reader.OptionalText(entry, "pattern", site, "Plain");
    Result<std::string> accent = reader.OptionalText(entry, "accent", site, "");
    if (!pattern || !accent) {
        return Failure{!pattern ? pattern.Error() : accent.Error()};
    }
    if (!FloorPattern::Known(pattern.Value())) {
        return reader.Fault(site,
                            fmt::format("pattern: expected \"Plain\", \"Planks\", \"Tiles\", \"Checker\" or "
                                        "\"Border\", got \"{}\"",
                                        pattern.Value()));
    }
    // Compares two yes/no answers that must agree: is the pattern plain, and is the accent
    // missing. "Plain" without an accent and "Tiles" with one pass; "Plain" with an accent and
    // "Tiles" without one both fail.
    if ((pattern.Value() == "Plain") != accent.Value().empty()) {
        return reader.Fault(site, "accent: a pattern needs an accent material, and a plain floor none");
    }
    return FloorLookDescription{floor, pattern.Value(), accent.Value()};
}

// Builds the "Cells" object with one child per group and, below that, one child per cell. Generate
// writes a path through these names into the floor creator, so the nesting and the names must
// change in both places together.
json RoomGenerator::Cells(const RoomLayout& layout, const RoomDescription& room) {
    const GridExtent grid = Extent(layout, room);
    json groups = json::array();
    for (const FloorGroupDescription& group : room.groups) {
        json object = json::object();
        object["name"] = group.name;
        // The group carries the floor height while its cells are given height 0; X and Z are the
        // other way round, with the group at 0 and the cells holding the room's coordinates.
        object["position"] = TemplateJson::Vector({0, layout.floorY, 0});
        object["components"] = json::array({TemplateJson::Component(GroupComponent(group.kind))});
        json cells = json::array();
        for (int z = group.fromZ; z <= group.toZ; ++z) {
            for (int x = group.fromX; x <= group.toX; ++x) {
                // The half moves the position from the cell's corner to its middle. With 4 cells
                // of 0.5 and minX -1, x = 0 lands on -0.75 and x = 3 on 0.75.
                const Triple position{grid.minX + (x + 0.5) * layout.cellSize, 0.0,
                                      grid.minZ + (z + 0.5) * layout.cellSize};
                json cell =
                    TemplateJson::Instance(FLOOR_CELL_TEMPLATE, TemplateJson::CellName(x, z), position);
                // A cell under a fixture or in front of an opening is laid out but switched off, so
                // no ray finds it and no item can claim it, while the grid keeps its shape.
                if (room.Blocked(x, z)) {
                    cell["active"] = false;
                }
                cells.push_back(std::move(cell));
            }
        }
        object["children"] = std::move(cells);
        groups.push_back(std::move(object));
    }
    json cellsObject = json::object();
    cellsObject["name"] = "Cells";
    cellsObject["children"] = std::move(groups);
    return cellsObject;
}

// Builds the visible shell of one design: floor, walls, trim and openings. The parts carry looks
// only, while the colliders for pointer and walls are made once in Generate and serve all designs,
// so a change to a wall's place or size here has to be repeated there.
json RoomGenerator::Design(const RoomLayout& layout, const RoomDescription& room,
                           const RoomDesignDescription& design, bool active) {
    const GridExtent grid = Extent(layout, room);
    const double t = layout.wallThickness;
    const double h = layout.wallHeight;
    const double y = layout.floorY;
    // Thickness of the floor, which hangs below floorY: its centre is half a slab down, so its top
    // is exactly at floorY, where the items stand.
    const double slab = 0.3;
    json parts = json::array();
    // A floor slab under the grid and the walls, with a trim edge along the open -X and -Z sides.
    parts.push_back(TemplateJson::MeshPart("Floor", "Cube", design.floor,
                                           {grid.CenterX() + t / 2, y - slab / 2, grid.CenterZ() + t / 2},
                                           {grid.Width() + t, slab, grid.Depth() + t}));
    // The edges lie outside the grid, from minX - 0.06 to minX. Being 0.02 taller than the slab
    // and raised by 0.01, they end flush with its underside and stand 0.02 above the floor: with y
    // = 0 they reach from -0.3 to 0.02.
    parts.push_back(TemplateJson::MeshPart("EdgeMinX", "Cube", design.trim,
                                           {grid.minX - 0.03, y - slab / 2 + 0.01, grid.CenterZ() + t / 2},
                                           {0.06, slab + 0.02, grid.Depth() + t + 0.06}));
    parts.push_back(TemplateJson::MeshPart("EdgeMinZ", "Cube", design.trim,
                                           {grid.CenterX() + t / 2, y - slab / 2 + 0.01, grid.minZ - 0.03},
                                           {grid.Width() + t, slab + 0.02, 0.06}));
    // The pattern is laid over the grid only, not over the strip of slab under the walls.
    FloorPattern::Add(parts, "Floor", {grid.minX, grid.maxX, grid.minZ, grid.maxZ, y},
                      {design.floor, design.pattern, design.accent}, layout.cellSize);
    // A group laid differently covers the floor's own pattern with a slab of its own.
    for (const FloorAreaDescription& area : design.areas) {
        for (const FloorGroupDescription& group : room.groups) {
            if (group.name != area.group) {
                continue;
            }
            // The area's slab is this thick and rests on the floor, from y to y + lift. Its own
            // pattern starts from the top of that slab, which is why extent carries y + lift as
            // its height.
            const double lift = 2 * FloorPattern::STRIP_HEIGHT;
            // The + 1 is there because the to corner is part of the group. With minX -1 and
            // cellSize 0.5, a group from x = 1 to x = 2 covers -0.5 to 0.5, which is two cells.
            const FloorPattern::Area extent{grid.minX + group.fromX * layout.cellSize,
                                            grid.minX + (group.toX + 1) * layout.cellSize,
                                            grid.minZ + group.fromZ * layout.cellSize,
                                            grid.minZ + (group.toZ + 1) * layout.cellSize, y + lift};
            parts.push_back(TemplateJson::MeshPart(
                "Area" + group.name, "Cube", area.look.material,
                {(extent.minX + extent.maxX) / 2, y + lift / 2, (extent.minZ + extent.maxZ) / 2},
                {extent.maxX - extent.minX, lift, extent.maxZ - extent.minZ}));
            FloorPattern::Add(parts, "Area" + group.name, extent, area.look, layout.cellSize);
        }
    }
    // WallX runs on past the grid by one wall thickness and fills the corner, while WallZ stops at
    // maxX. The two therefore meet without overlapping, which would make their faces flicker where
    // they coincide.
    parts.push_back(TemplateJson::MeshPart("WallX", "Cube", design.walls,
                                           {grid.maxX + t / 2, y + h / 2, grid.CenterZ() + t / 2},
                                           {t, h, grid.Depth() + t}));
    parts.push_back(TemplateJson::MeshPart(
        "WallZ", "Cube", design.walls, {grid.CenterX(), y + h / 2, grid.maxZ + t / 2}, {grid.Width(), h, t}));
    if (!design.wainscot.empty()) {
        // Height of the panelling above the floor. The panels are 0.02 deep against the inner wall
        // face; the rail is centred on their upper edge and 0.05 deep, so it stands out 0.03 in
        // front of them.
        const double band = 0.9;
        parts.push_back(TemplateJson::MeshPart("WainscotX", "Cube", design.wainscot,
                                               {grid.maxX - 0.01, y + band / 2, grid.CenterZ()},
                                               {0.02, band, grid.Depth()}));
        parts.push_back(TemplateJson::MeshPart("WainscotZ", "Cube", design.wainscot,
                                               {grid.CenterX(), y + band / 2, grid.maxZ - 0.01},
                                               {grid.Width(), band, 0.02}));
        parts.push_back(TemplateJson::MeshPart("RailX", "Cube", design.trim,
                                               {grid.maxX - 0.025, y + band, grid.CenterZ()},
                                               {0.05, 0.05, grid.Depth()}));
        parts.push_back(TemplateJson::MeshPart("RailZ", "Cube", design.trim,
                                               {grid.CenterX(), y + band, grid.maxZ - 0.025},
                                               {grid.Width(), 0.05, 0.05}));
    }
    // At 0.04 deep the skirting stands 0.02 in front of a wainscot, so it remains visible with or
    // without one.
    parts.push_back(TemplateJson::MeshPart("SkirtingX", "Cube", design.trim,
                                           {grid.maxX - 0.02, y + 0.06, grid.CenterZ()},
                                           {0.04, 0.12, grid.Depth()}));
    parts.push_back(TemplateJson::MeshPart("SkirtingZ", "Cube", design.trim,
                                           {grid.CenterX(), y + 0.06, grid.maxZ - 0.02},
                                           {grid.Width(), 0.12, 0.04}));
    // The caps sit on top of the walls, from y + h to y + h + 0.06, and are 0.04 wider than the
    // wall so that they overhang it by 0.02 on either side.
    parts.push_back(TemplateJson::MeshPart("CapX", "Cube", design.trim,
                                           {grid.maxX + t / 2, y + h + 0.03, grid.CenterZ() + t / 2},
                                           {t + 0.04, 0.06, grid.Depth() + t + 0.04}));
    parts.push_back(TemplateJson::MeshPart("CapZ", "Cube", design.trim,
                                           {grid.CenterX(), y + h + 0.03, grid.maxZ + t / 2},
                                           {grid.Width() + 0.04, 0.06, t + 0.04}));
    // Has to come before the loop below, so that the frames of windows and doors get the same
    // shadow setting as the rest of the shell.
    RoomFittings::AddOpenings(parts, layout, room, design);
    // The shell throws no shadow: the light comes from the open sides, so its shadows would
    // fall outside the room, and leaving it out keeps the shadow map's texels on the furniture.
    for (json& part : parts) {
        // Written to the first component of the part, so whatever is appended to parts, here or by
        // FloorPattern and RoomFittings, must have the component meant to take this flag in first
        // place.
        part["components"][0]["castShadows"] = false;
    }

    json variant = json::object();
    variant["name"] = "Design_" + design.name;
    // Only a switched-off design gets the member; for the active one it is left out.
    if (!active) {
        variant["active"] = false;
    }
    json marker = TemplateJson::Component("RoomDesignObject");
    // The picker tells the designs of a room apart by this value, which is why ReadRoom refuses a
    // repeated icon.
    marker["_icon"] = design.icon;
    variant["components"] = json::array({marker});
    variant["children"] = std::move(parts);
    return variant;
}

// Expects a room that ReadRoom has accepted, with at least one group and its designs in place.
// Puts together what is common to all designs, namely controller, floor grid, pointer surface,
// wall colliders and cells, and then adds the designs and the fixtures.
json RoomGenerator::Generate(const RoomLayout& layout, const RoomDescription& room) {
    const GridExtent grid = Extent(layout, room);
    const double t = layout.wallThickness;
    const double h = layout.wallHeight;
    const double y = layout.floorY;

    json root = json::object();
    root["name"] = room.name;
    json controller = TemplateJson::Component("RoomObjectController");
    // Refers to the id given to the FloorCreater component below; the text after the # and that id
    // have to stay the same.
    controller["_floorCreater"] = "#floorCreater";
    root["components"] = json::array({controller});

    json children = json::array();

    const FloorGroupDescription& firstGroup = room.groups.front();
    json floorCreater = TemplateJson::Component("FloorCreater");
    floorCreater["id"] = "floorCreater";
    // The cell that gives the grid's cell size: the first of the first group that is in use.
    int firstX = firstGroup.fromX;
    int firstZ = firstGroup.fromZ;
    // Runs backwards and keeps overwriting, so the last hit is the free cell with the lowest z
    // and, within that row, the lowest x. For a group from (0, 0) to (2, 1) with (0, 0) blocked,
    // the final write is (1, 0). If the whole group is blocked, its from corner stays.
    for (int z = firstGroup.toZ; z >= firstGroup.fromZ; --z) {
        for (int x = firstGroup.toX; x >= firstGroup.fromX; --x) {
            if (!room.Blocked(x, z)) {
                firstX = x;
                firstZ = z;
            }
        }
    }
    // A path from the room's name down to one cell object; each step must match a name that Cells
    // gives.
    floorCreater["_floorObject"] =
        fmt::format("{}/Cells/{}/{}", room.name, firstGroup.name, TemplateJson::CellName(firstX, firstZ));
    floorCreater["_countX"] = room.countX;
    floorCreater["_countZ"] = room.countZ;
    json grid0 = json::object();
    grid0["name"] = "FloorGrid";
    grid0["components"] = json::array({floorCreater});
    children.push_back(std::move(grid0));

    // The surface the pointer ray of a dragged item lands on: the grid, the walls' feet and an apron in
    // front, so that the spawn point and the open sides still take the pointer.
    const double surfaceMinX = grid.minX - layout.apronX;
    // The apron widens the surface only on the open sides; towards the walls it reaches to their
    // outer faces. With minX -1, maxX 1, apronX 0.5 and a wall of 0.1, the surface runs from -1.5
    // to 1.1 on X.
    const double surfaceMinZ = grid.minZ - layout.apronZ;
    const double surfaceMaxX = grid.maxX + t;
    const double surfaceMaxZ = grid.maxZ + t;
    json surface = json::object();
    surface["name"] = "FloorSurface";
    surface["layer"] = "Floor";
    // The box is 0.1 high and centred 0.05 below the floor, so its top lies exactly at floorY and
    // a ray from above meets it at the height of the floor.
    surface["position"] =
        TemplateJson::Vector({(surfaceMinX + surfaceMaxX) / 2, y - 0.05, (surfaceMinZ + surfaceMaxZ) / 2});
    surface["components"] = json::array(
        {TemplateJson::Component("FloorElement"),
         TemplateJson::Collider({0, 0, 0}, {surfaceMaxX - surfaceMinX, 0.1, surfaceMaxZ - surfaceMinZ})});
    children.push_back(std::move(surface));

    // Each wall object stands in the middle of its wall, so its marker less the wall width is the inner face.
    json wallX = json::object();
    wallX["name"] = "WallX";
    // Same centre and size as the "WallX" part in Design, corner included, so the collider and the
    // visible wall coincide.
    wallX["position"] = TemplateJson::Vector({grid.maxX + t / 2, y + h / 2, grid.CenterZ() + t / 2});
    wallX["components"] = json::array(
        {TemplateJson::Component("WallObject"), TemplateJson::Collider({0, 0, 0}, {t, h, grid.Depth() + t})});
    children.push_back(std::move(wallX));
    json wallZ = json::object();
    wallZ["name"] = "WallZ";
    wallZ["position"] = TemplateJson::Vector({grid.CenterX(), y + h / 2, grid.maxZ + t / 2});
    wallZ["components"] = json::array(
        {TemplateJson::Component("WallObject"), TemplateJson::Collider({0, 0, 0}, {grid.Width(), h, t})});
    children.push_back(std::move(wallZ));

    children.push_back(Cells(layout, room));

    json designs = json::array();
    // Only the first design in the authored order starts switched on, so reordering the designs in
    // the file changes how the room first looks.
    for (std::size_t index = 0; index < room.designs.size(); ++index) {
        designs.push_back(Design(layout, room, room.designs[index], index == 0));
    }
    json designsObject = json::object();
    designsObject["name"] = "Designs";
    designsObject["children"] = std::move(designs);
    children.push_back(std::move(designsObject));
    // The object is left out when it would hold nothing. Openings do not count here: their frames
    // take the design's trim, so Design adds them to each variant.
    if (!room.fixtures.empty() || !room.lights.empty()) {
        children.push_back(RoomFittings::Fixtures(layout, room));
    }

    root["children"] = std::move(children);
    return root;
}

} // namespace furnish
