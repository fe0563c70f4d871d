#pragma once

// What comes with a room besides its floor and walls: built-in furniture
// (fixtures) whose cells no item may take, windows and doors in the +X and +Z
// walls with the row of cells in front of them kept free, and wall lamps that
// glow. Fixtures and lamps look the same in every design; the frames of
// windows and doors take the design's trim.

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/RoomDescription.h"

#include <nlohmann/json.hpp>

#include <map>

namespace furnish {

class RoomFittings {
public:
    // Reads "fixtures", "openings", "lights" and "doorMaterial" of a room entry into the room,
    // whose grid size is known; a fault names the room and the member.
    static Result<void> Read(const AuthoringReader& reader, const rapidjson::Value& entry,
                             const std::string& site, RoomDescription& room);
    // Gives every fixture that shows an item that item's parts; fails naming the room and the
    // fixture when no such item is described.
    static Result<void> ResolveItems(const std::string& file, std::vector<RoomDescription>& rooms,
                                     const std::vector<ItemDescription>& items);

    // The room's fixtures and lamps, under one object.
    static nlohmann::ordered_json Fixtures(const RoomLayout& layout, const RoomDescription& room);
    // The windows and doors of one design, appended to its parts.
    static void AddOpenings(nlohmann::ordered_json& parts, const RoomLayout& layout,
                            const RoomDescription& room, const RoomDesignDescription& design);
};

} // namespace furnish
