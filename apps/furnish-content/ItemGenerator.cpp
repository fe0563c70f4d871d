/*
 * Turns the authored item list into checked descriptions, and a description into its template
 * tree. Read walks the list, ReadItem checks one entry and ReadParts its model; the first fault
 * ends the reading and is passed up with the place it occurred. Generate trusts that these checks
 * have run and does not repeat them. ReadParts and Parts stand apart from items so that other
 * content with a model of its own can use them.
 */
#include "apps/furnish-content/ItemGenerator.h"

#include <fmt/format.h>

#include <set>

namespace furnish {

namespace {
using json = nlohmann::ordered_json;

// The template placed once for each top cell.
constexpr const char* SURFACE_CELL_TEMPLATE = "cells/SurfaceCell";
constexpr const char* ITEM_CONTROLLER = "Item";
} // namespace

// Matches the exact spelling. ReadItem uses the empty result to reject a kind, so a new kind needs
// a branch here and a mention in the error text there.
std::string ItemGenerator::ControllerOf(const std::string& kind) {
    if (kind == "General") {
        return "InteriorObjectGeneralController";
    }
    if (kind == "Floor") {
        return "InteriorObjectFloorController";
    }
    if (kind == "Carpet") {
        return "InteriorObjectFloorCarpetController";
    }
    if (kind == "Wall") {
        return "InteriorObjectWallController";
    }
    return {};
}

// Appends to `items` without clearing it, and on a fault leaves the items read before it in place.
// Names are compared within this call only.
Result<void> ItemGenerator::Read(const AuthoringReader& reader, double cellSize,
                                 std::vector<ItemDescription>& items) {
    if (Result<void> known = reader.OnlyKnown(reader.Root(), "file", {"items"}); !known) {
        return known;
    }
    Result<const rapidjson::Value*> list = reader.List(reader.Root(), "items", "file");
    if (!list) {
        return Failure{list.Error()};
    }
    std::set<std::string> names;
    for (rapidjson::SizeType index = 0; index < list.Value()->Size(); ++index) {
        const rapidjson::Value& entry = (*list.Value())[index];
        std::string site = fmt::format("items[{}]", index);
        // The name is looked up before the entry has been checked, hence the tests; it only makes
        // the error messages easier to trace.
        if (entry.IsObject() && entry.HasMember("name") && entry["name"].IsString()) {
            site += fmt::format(" ({})", entry["name"].GetString());
        }
        Result<ItemDescription> item = ReadItem(reader, entry, site);
        if (!item) {
            return Failure{item.Error()};
        }
        // Names must be unique because fixtures look items up by name.
        if (!names.insert(item.Value().name).second) {
            return reader.Fault(site, "an item of this name is described twice");
        }
        // Only an authored collider needs this check, as Generate derives the default one from the
        // cell counts.
        if (item.Value().collider) {
            // The footprint counts cells by rounding the collider's size, half to even, so half a
            // cell or less rounds to none.
            const Triple& size = item.Value().collider->size;
            const double columns = size[0] / cellSize;
            const double rows = size[2] / cellSize;
            // With cells of 0.5, a size of 0.25 gives 0.5 and is refused, while 0.3 gives 0.6 and
            // rounds to one cell.
            if (columns <= 0.5 || rows <= 0.5) {
                return reader.Fault(site, "collider: its size along x and z must hold at least one cell");
            }
        }
        items.push_back(std::move(item).Value());
    }
    return {};
}

// Checks the members in order and fills the item only from values that passed. The footprint must
// be stored before the top is read, because the top is measured against it.
Result<ItemDescription> ItemGenerator::ReadItem(const AuthoringReader& reader, const rapidjson::Value& entry,
                                                const std::string& site) {
    if (!entry.IsObject()) {
        return reader.Fault(site, "expected an object");
    }
    if (Result<void> known =
            reader.OnlyKnown(entry, site, {"name", "kind", "cells", "height", "collider", "top", "parts"});
        !known) {
        return Failure{known.Error()};
    }
    ItemDescription item;
    Result<std::string> name = reader.Text(entry, "name", site);
    Result<std::string> kind = reader.Text(entry, "kind", site);
    Result<std::array<int, 2>> cells = reader.CellPair(entry, "cells", site, 1);
    Result<double> height = reader.Number(entry, "height", site);
    // All four members are read first, then the first error in this order is reported. A member
    // that was read well has an empty error text.
    for (const std::string* error : {&name.Error(), &kind.Error(), &cells.Error(), &height.Error()}) {
        if (!error->empty()) {
            return Failure{*error};
        }
    }
    if (ControllerOf(kind.Value()).empty()) {
        return reader.Fault(site,
                            fmt::format("kind: expected \"General\", \"Floor\", \"Carpet\" or \"Wall\", got "
                                        "\"{}\"",
                                        kind.Value()));
    }
    if (height.Value() <= 0.0) {
        return reader.Fault(site, "height: expected a number above 0");
    }
    item.name = name.Value();
    item.kind = kind.Value();
    item.cellsX = cells.Value()[0];
    item.cellsZ = cells.Value()[1];
    item.height = height.Value();

    // Without this member the optional stays empty, which tells Generate to derive the box from
    // the footprint and height.
    if (entry.HasMember("collider")) {
        const rapidjson::Value& collider = entry["collider"];
        const std::string colliderSite = site + ": collider";
        if (!collider.IsObject()) {
            return reader.Fault(colliderSite, "expected {\"center\": [x, y, z], \"size\": [x, y, z]}");
        }
        if (Result<void> known = reader.OnlyKnown(collider, colliderSite, {"center", "size"}); !known) {
            return Failure{known.Error()};
        }
        Result<Triple> center = reader.Triple(collider, "center", colliderSite, {0, 0, 0}, true);
        Result<Triple> size = reader.Triple(collider, "size", colliderSite, {0, 0, 0}, true);
        if (!center || !size) {
            return Failure{!center ? center.Error() : size.Error()};
        }
        item.collider = ItemColliderDescription{center.Value(), size.Value()};
    }

    // Without this member the top cell counts stay 0 and the item gets an empty connecting
    // surface.
    if (entry.HasMember("top")) {
        const rapidjson::Value& top = entry["top"];
        const std::string topSite = site + ": top";
        if (!top.IsObject()) {
            return reader.Fault(topSite, "expected {\"cells\": [x, z], \"height\": number}");
        }
        if (Result<void> known = reader.OnlyKnown(top, topSite, {"cells", "height"}); !known) {
            return Failure{known.Error()};
        }
        Result<std::array<int, 2>> topCells = reader.CellPair(top, "cells", topSite, 1);
        Result<double> topHeight = reader.Number(top, "height", topSite);
        if (!topCells || !topHeight) {
            return Failure{!topCells ? topCells.Error() : topHeight.Error()};
        }
        // Compared axis by axis, not by area: an item of 2 x 1 cells may have a top of 2 x 1 but
        // not of 1 x 2.
        if (topCells.Value()[0] > item.cellsX || topCells.Value()[1] > item.cellsZ) {
            return reader.Fault(topSite, "cells: the top cannot hold more cells than the item's footprint");
        }
        item.topCellsX = topCells.Value()[0];
        item.topCellsZ = topCells.Value()[1];
        item.topHeight = topHeight.Value();
    }

    Result<std::vector<ItemPartDescription>> parts = ReadParts(reader, entry, "parts", site);
    if (!parts) {
        return Failure{parts.Error()};
    }
    item.parts = std::move(parts).Value();
    return item;
}

// `key` names the list in the entry and also appears in the messages, so a fault points at the
// member the author wrote. Position and rotation default to zeros and size to ones.
Result<std::vector<ItemPartDescription>> ItemGenerator::ReadParts(const AuthoringReader& reader,
                                                                  const rapidjson::Value& entry,
                                                                  const char* key, const std::string& site) {
    Result<const rapidjson::Value*> parts = reader.List(entry, key, site);
    if (!parts) {
        return Failure{parts.Error()};
    }
    // An empty list is a fault here, although the list itself was read without error.
    if (parts.Value()->Empty()) {
        return reader.Fault(site, fmt::format("{}: the model needs at least one part", key));
    }
    std::vector<ItemPartDescription> list;
    std::set<std::string> partNames;
    for (rapidjson::SizeType index = 0; index < parts.Value()->Size(); ++index) {
        const rapidjson::Value& part = (*parts.Value())[index];
        const std::string partSite = fmt::format("{}: {}[{}]", site, key, index);
        if (!part.IsObject()) {
            return reader.Fault(partSite, "expected an object");
        }
        if (Result<void> known = reader.OnlyKnown(
                part, partSite, {"name", "mesh", "material", "position", "size", "rotation"});
            !known) {
            return Failure{known.Error()};
        }
        ItemPartDescription description;
        Result<std::string> partName = reader.Text(part, "name", partSite);
        Result<std::string> mesh = reader.Text(part, "mesh", partSite);
        Result<std::string> material = reader.Text(part, "material", partSite);
        Result<Triple> position = reader.Triple(part, "position", partSite, {0, 0, 0}, true);
        Result<Triple> size = reader.Triple(part, "size", partSite, {1, 1, 1}, true);
        Result<Triple> rotation = reader.Triple(part, "rotation", partSite, {0, 0, 0}, false);
        for (const std::string* error : {&partName.Error(), &mesh.Error(), &material.Error(),
                                         &position.Error(), &size.Error(), &rotation.Error()}) {
            if (!error->empty()) {
                return Failure{*error};
            }
        }
        // Uniqueness holds within one model; two items may use the same part names.
        if (!partNames.insert(partName.Value()).second) {
            return reader.Fault(partSite, fmt::format("another part is named '{}'; part names make up paths",
                                                      partName.Value()));
        }
        list.push_back({partName.Value(), mesh.Value(), material.Value(), position.Value(), size.Value(),
                        rotation.Value()});
    }
    return list;
}

// Keeps the order of the description, so the same parts give the same children.
json ItemGenerator::Parts(const std::vector<ItemPartDescription>& parts) {
    json children = json::array();
    for (const ItemPartDescription& part : parts) {
        children.push_back(TemplateJson::MeshPart(part.name, part.mesh, part.material, part.position,
                                                  part.size, part.rotation));
    }
    return children;
}

// Expects a description that has passed ReadItem: an unknown kind would yield a component with an
// empty name. The order of the two children is part of the template's layout.
json ItemGenerator::Generate(double cellSize, const ItemDescription& item) {
    json root = json::object();
    root["name"] = item.name;
    // Items hung on walls get a layer of their own; the other kinds share one.
    root["layer"] = item.kind == "Wall" ? "InteractiveObjectWall" : "InteractiveObject";

    ItemColliderDescription collider;
    if (item.collider) {
        collider = *item.collider;
    } else {
        // The item's pivot is on the floor at the centre of its footprint, so the box is lifted by
        // half its height. For 2 x 1 cells of 0.5 the box measures 0.96 by 0.46, which is 1.92 and
        // 0.92 cells and still rounds to 2 and 1.
        collider.center = {0, item.height / 2, 0};
        collider.size = {item.cellsX * cellSize - 2 * COLLIDER_INSET, item.height,
                         item.cellsZ * cellSize - 2 * COLLIDER_INSET};
    }
    json animator = TemplateJson::Component("Animator");
    animator["controller"] = ITEM_CONTROLLER;
    // The controller comes first, then the collider, then the animator.
    root["components"] = json::array({TemplateJson::Component(ControllerOf(item.kind)),
                                      TemplateJson::Collider(collider.center, collider.size), animator});

    // Child 0: the connecting surface, one cell group whose direct children are the top cells, laid
    // out like a footprint (centred on the pivot, row by row from the -X, -Z corner).
    json surface = json::object();
    surface["name"] = "ConnectingSurface";
    surface["components"] = json::array({TemplateJson::Component("ConnectingCellsParent")});
    json topCells = json::array();
    for (int row = 0; row < item.topCellsZ; ++row) {
        for (int column = 0; column < item.topCellsX; ++column) {
            // Adding 0.5 takes the middle of a cell. Two columns of 0.5 lie at -0.25 and 0.25,
            // three at -0.5, 0 and 0.5; dividing by 2.0 and not 2 is what keeps odd counts
            // centred.
            const Triple position{(column + 0.5 - item.topCellsX / 2.0) * cellSize, item.topHeight,
                                  (row + 0.5 - item.topCellsZ / 2.0) * cellSize};
            topCells.push_back(
                TemplateJson::Instance(SURFACE_CELL_TEMPLATE, TemplateJson::CellName(column, row), position));
        }
    }
    // The member is left out rather than written as an empty list. The surface object itself is
    // still added, so the model stays child 1 for items without a top.
    if (!topCells.empty()) {
        surface["children"] = std::move(topCells);
    }

    // Child 1: the visible model.
    json model = json::object();
    model["name"] = "Model";
    model["children"] = Parts(item.parts);

    root["children"] = json::array({std::move(surface), std::move(model)});
    return root;
}

} // namespace furnish
