/*
 * Turns a level's JSON file into a shared, read-only LevelSettings and offers levels as named
 * assets. The registered loader answers from its cache or calls Load, which parses the file,
 * checks its keys and value types, loads the room and item templates and lets Make assemble the
 * result. The first problem ends the load with a Failure, so a partly read level is never handed
 * out.
 */
#include "game/gameplay/LevelSettings.h"

#include "engine/content/JsonFile.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Shortened.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>

namespace furnish {

namespace {
// Joins the parts with colons, as in "a.json: interiors[1].angle: expected a number of degrees".
Failure Fault(const std::string& file, std::string_view field, std::string_view problem) {
    return Failure{fmt::format("{}: {}: {}", file, field, problem)};
}

// Fails for a repeated key or a key other than the known ones, so that a misspelt key is an
// error rather than a silent default.
Result<void> CheckKeys(const rapidjson::Value& object, std::initializer_list<std::string_view> known,
                       const std::string& file, std::string_view where) {
    // Repeated keys are looked for first, because a lookup by name would give just one of the
    // values and hide the other.
    if (Result<void> unique = CheckDuplicateKeys(object, fmt::format("{}: {}", file, where)); !unique) {
        return unique;
    }
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        // Built with the stored length, since a JSON string may contain a zero character that
        // would cut a plain C string short.
        const std::string_view key(member->name.GetString(), member->name.GetStringLength());
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            return Fault(
                file, where,
                fmt::format("unknown key '{}' (expected {})", Shortened(key), fmt::join(known, ", ")));
        }
    }
    return {};
}
} // namespace

// Takes its arguments by value and moves them in, without checking them; the checks belong to
// Load. The level is filled through a mutable pointer and is const from the return on.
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
    // The name "Attic" leads to levels/Attic.json under the resource root.
    const std::string file =
        (std::filesystem::path(resources.Root()) / "levels" / (std::string(name) + ".json")).string();
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{fmt::format("{}: {}", file, text.Error())};
    }
    rapidjson::Document document;
    if (Result<void> parsed = ParseJson(text.Value(), file, document); !parsed) {
        return Failure{parsed.Error()};
    }
    // Must come before the member checks, as rapidjson allows member access on objects only.
    if (!document.IsObject()) {
        return Fault(file, "level", "expected an object with \"room\" and \"interiors\"");
    }
    if (Result<void> keys = CheckKeys(document, {"room", "interiors"}, file, "level"); !keys) {
        return Failure{keys.Error()};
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
        // Entries count from 0, so a fault in the second item reads "interiors[1]". The index
        // moves on here, before any check can leave the loop.
        const std::string where = fmt::format("interiors[{}]", index++);
        // The order matters: HasMember needs an object, and indexing with a key needs that member
        // to exist.
        if (!entry.IsObject() || !entry.HasMember("prefab") || !entry["prefab"].IsString()) {
            return Fault(file, where, "expected {\"prefab\": template name, \"angle\": degrees}");
        }
        if (Result<void> keys = CheckKeys(entry, {"prefab", "angle"}, file, where); !keys) {
            return Failure{keys.Error()};
        }
        Result<TemplateRef> prefab = resources.LoadTemplate(entry["prefab"].GetString());
        if (!prefab) {
            return Fault(file, where + ".prefab", prefab.Error());
        }
        InteriorInfo info;
        info._prefab = std::move(prefab).Value();
        // The angle is optional and stays at the 0 degrees of InteriorInfo when absent, but one of
        // the wrong type is a fault. Whole numbers such as 90 pass as well as fractions.
        if (entry.HasMember("angle")) {
            if (!entry["angle"].IsNumber()) {
                return Fault(file, where + ".angle", "expected a number of degrees");
            }
            info._angle = entry["angle"].GetFloat();
        }
        interiors.push_back(std::move(info));
    }
    // An empty "interiors" list gets this far too and gives a level without items.
    return Make(std::string(name), std::move(room).Value(), std::move(interiors));
}

void RegisterLevelAssets(Resources& resources) {
    // Levels are read once and shared, like templates.
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<const LevelSettings>, std::less<>>>();
    Resources* owner = &resources;
    // The lambda shares ownership of the cache, which therefore lives on after this function
    // returns. The Resources object is held by plain pointer and must outlive the loader.
    resources.Assets().RegisterLoadedKind<LevelSettingsAsset>(
        [cache, owner](std::string_view name) -> Result<std::shared_ptr<const LevelSettings>> {
            // A hit returns the same object as before, so users of one level name share one
            // instance.
            if (auto found = cache->find(name); found != cache->end()) {
                return found->second;
            }
            // A level that does not load fails the load naming it, with the level's own fault
            // as the reason.
            Result<std::shared_ptr<const LevelSettings>> level = LevelSettings::Load(*owner, name);
            // Failures are not cached; the next request for the name reads the file again.
            if (!level) {
                return level;
            }
            cache->emplace(std::string(name), level.Value());
            return level.Value();
        });
}

} // namespace furnish
