#include "game/gameplay/LevelSettings.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace furnish {

namespace {
Failure Fault(const std::string& file, std::string_view field, std::string_view problem) {
    return Failure{fmt::format("{}: {}: {}", file, field, problem)};
}
} // namespace

std::shared_ptr<const LevelSettings> LevelSettings::Make(std::string name, TemplateRef room,
                                                         std::vector<InteriorInfo> interiors) {
    auto level = std::make_shared<LevelSettings>();
    level->_name = std::move(name);
    level->_roomObject = std::move(room);
    level->_interiors = std::move(interiors);
    return level;
}

Result<std::shared_ptr<const LevelSettings>> LevelSettings::Load(Resources& resources,
                                                                 std::string_view name) {
    const std::string file =
        (std::filesystem::path(resources.Root()) / "levels" / (std::string(name) + ".json")).string();
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return Failure{fmt::format("{}: no such level file", file)};
    }
    std::ostringstream text;
    text << stream.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError()) {
        return Failure{fmt::format("{}: offset {}: {}", file, document.GetErrorOffset(),
                                   rapidjson::GetParseError_En(document.GetParseError()))};
    }
    if (!document.IsObject()) {
        return Fault(file, "level", "expected an object with \"room\" and \"interiors\"");
    }
    if (!document.HasMember("room") || !document["room"].IsString()) {
        return Fault(file, "room", "expected the name of a room template");
    }
    Result<TemplateRef> room = resources.LoadTemplate(document["room"].GetString());
    if (!room) {
        return Fault(file, "room", room.Error());
    }
    if (!document.HasMember("interiors") || !document["interiors"].IsArray()) {
        return Fault(file, "interiors", "expected a list of {\"prefab\", \"angle\"}");
    }
    std::vector<InteriorInfo> interiors;
    std::size_t index = 0;
    for (const rapidjson::Value& entry : document["interiors"].GetArray()) {
        const std::string where = fmt::format("interiors[{}]", index++);
        if (!entry.IsObject() || !entry.HasMember("prefab") || !entry["prefab"].IsString()) {
            return Fault(file, where, "expected {\"prefab\": template name, \"angle\": degrees}");
        }
        Result<TemplateRef> prefab = resources.LoadTemplate(entry["prefab"].GetString());
        if (!prefab) {
            return Fault(file, where + ".prefab", prefab.Error());
        }
        InteriorInfo info;
        info._prefab = std::move(prefab).Value();
        if (entry.HasMember("angle")) {
            if (!entry["angle"].IsNumber()) {
                return Fault(file, where + ".angle", "expected a number of degrees");
            }
            info._angle = entry["angle"].GetFloat();
        }
        interiors.push_back(std::move(info));
    }
    return Make(std::string(name), std::move(room).Value(), std::move(interiors));
}

void RegisterLevelAssets(Resources& resources) {
    // Levels are read once and shared, like templates.
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const LevelSettings>, std::less<>>>();
    Resources* owner = &resources;
    resources.Assets().RegisterKind<LevelSettingsAsset>(
        [cache, owner](std::string_view name) -> std::optional<std::shared_ptr<const LevelSettings>> {
            if (auto found = cache->find(name); found != cache->end()) {
                return found->second;
            }
            Result<std::shared_ptr<const LevelSettings>> level = LevelSettings::Load(*owner, name);
            if (!level) {
                Log::Error("{}", level.Error());
                return std::nullopt;
            }
            cache->emplace(std::string(name), level.Value());
            return level.Value();
        });
}

} // namespace furnish
