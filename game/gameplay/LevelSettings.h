#pragma once

// A level as authored: the room template and the items to unpack, in order.
// Levels are named assets read from <content>/levels/<name>.json:
//
//     {"room": "Bedroom", "interiors": [{"prefab": "Bed", "angle": 90}, ...]}

#include "engine/content/TemplateRef.h"
#include "engine/core/Result.h"
#include "game/gameplay/InteriorInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Resources;

class LevelSettings {
public:
    // The items of the level, in the order the boxes hand them out.
    const std::vector<InteriorInfo>& Interiors() const { return _interiors; }
    // The room of the level.
    const TemplateRef& RoomObject() const { return _roomObject; }
    // The asset's name.
    const std::string& Name() const { return _name; }

    // Reads and checks a level file; a fault names the file and the field.
    static Result<std::shared_ptr<const LevelSettings>> Load(Resources& resources, std::string_view name);
    // Builds a level in code (tests, tools).
    static std::shared_ptr<const LevelSettings> Make(std::string name, TemplateRef room,
                                                     std::vector<InteriorInfo> interiors);

private:
    std::string _name;
    std::vector<InteriorInfo> _interiors;
    TemplateRef _roomObject;
};

// The asset kind that lets a component field name a level.
struct LevelSettingsAsset {
    static constexpr std::string_view KIND_NAME = "level";
    using Handle = std::shared_ptr<const LevelSettings>;
};

// Registers the level asset kind with the content database, read from its "levels" folder.
void RegisterLevelAssets(Resources& resources);

} // namespace furnish
