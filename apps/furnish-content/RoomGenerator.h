#pragma once

// Reads the room descriptions and lays out each room template from them: the
// room controller and its floor grid parameters, the floor surface, the +X and
// +Z walls with their markers and colliders, one placement cell per grid
// position under its group, and the design variants with their visible floor,
// walls and trim. Nothing is generated at run time; the output is committed.

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/RoomDescription.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace furnish {

class RoomGenerator {
public:
    // The shared layout and the rooms of an opened rooms.json; a fault names the room and member.
    static Result<void> Read(const AuthoringReader& reader, RoomLayout& layout,
                             std::vector<RoomDescription>& rooms);
    // The room template of one description.
    static nlohmann::ordered_json Generate(const RoomLayout& layout, const RoomDescription& room);

private:
    static Result<RoomDescription> ReadRoom(const AuthoringReader& reader, const rapidjson::Value& entry,
                                            const std::string& site);
    // A floor look's "pattern" and "accent" members, with the floor material given.
    static Result<FloorLookDescription> ReadLook(const AuthoringReader& reader, const rapidjson::Value& entry,
                                                 const std::string& site, const std::string& floor);
    static nlohmann::ordered_json Cells(const RoomLayout& layout, const RoomDescription& room);
    static nlohmann::ordered_json Design(const RoomLayout& layout, const RoomDescription& room,
                                         const RoomDesignDescription& design, bool active);
};

} // namespace furnish
