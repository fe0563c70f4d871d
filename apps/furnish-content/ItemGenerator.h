#pragma once

// Reads the item descriptions and lays out each item template in the shape
// the placement code relies on: the root with the kind's controller, a box
// collider whose size gives the footprint and an animator with the item
// controller; child 0 the connecting surface (a cell group whose children are
// the top cells); child 1 the visible model built from primitive parts.

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/ItemDescription.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace furnish {

class ItemGenerator {
public:
    // How much smaller than its cells an item's collider is on each side, so neighbours never touch.
    static constexpr double COLLIDER_INSET = 0.02;

    // The items of an opened items.json, checked; a fault names the item and member.
    static Result<void> Read(const AuthoringReader& reader, double cellSize,
                             std::vector<ItemDescription>& items);
    // The item template of one description.
    static nlohmann::ordered_json Generate(double cellSize, const ItemDescription& item);
    // The parts of a model listed under `key` of `entry`, at least one, their names unique.
    static Result<std::vector<ItemPartDescription>> ReadParts(const AuthoringReader& reader,
                                                              const rapidjson::Value& entry, const char* key,
                                                              const std::string& site);
    // The model's parts as children of an object.
    static nlohmann::ordered_json Parts(const std::vector<ItemPartDescription>& parts);
    // The controller class of a kind ("Floor" -> "InteriorObjectFloorController"), empty for an unknown kind.
    static std::string ControllerOf(const std::string& kind);

private:
    static Result<ItemDescription> ReadItem(const AuthoringReader& reader, const rapidjson::Value& entry,
                                            const std::string& site);
};

} // namespace furnish
