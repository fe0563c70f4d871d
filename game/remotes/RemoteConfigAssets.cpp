/*
 * Turns JSON files under the content root into typed remote values and registers loaders for them
 * with the asset system. A request by name goes through a loader to a shared cache; on a miss the
 * file is read, checked field by field and built into the class its "type" names, and the result
 * is then cast to the kind requested. The values leave here unresolved, holding only their
 * default, and must be initialized before Value() gives anything.
 */
#include "game/remotes/RemoteConfigAssets.h"

#include "engine/content/JsonFile.h"
#include "engine/content/Resources.h"

#include <fmt/format.h>

#include <filesystem>
#include <limits>
#include <map>

namespace furnish {

// Checks run from the whole file down to the single field, and the first failure is returned with
// no object. `name` is only recorded on the asset; the file's content is not compared with it.
Result<std::shared_ptr<RemoteConfig>> RemoteConfigLoader::Load(const std::string& file,
                                                               std::string_view name) {
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{fmt::format("{}: {}", file, text.Error())};
    }
    rapidjson::Document document;
    if (Result<void> parsed = ParseJson(text.Value(), file, document); !parsed) {
        return Failure{parsed.Error()};
    }
    // Must precede the member checks below, since RapidJSON allows member access only on an
    // object.
    if (!document.IsObject()) {
        return Failure{
            fmt::format("{}: expected an object with \"type\", \"_key\" and \"_defaultValue\"", file)};
    }
    // RapidJSON keeps repeated members when parsing, and a lookup by name would silently use just
    // one of them.
    if (Result<void> unique = CheckDuplicateKeys(document, file); !unique) {
        return Failure{unique.Error()};
    }
    // Rejecting unknown fields lets a misspelling such as "_defaultvalue" be reported by its own
    // name instead of as a missing default.
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string_view field = StringOf(member->name);
        if (field != "type" && field != "_key" && field != "_defaultValue") {
            return Failure{
                fmt::format("{}: unknown field '{}' (expected type, _key, _defaultValue)", file, field)};
        }
    }
    if (!document.HasMember("type") || !document["type"].IsString()) {
        return Failure{fmt::format("{}: type: expected one of RemoteConfigBool, RemoteConfigInt, "
                                   "RemoteConfigFloat, RemoteConfigString",
                                   file)};
    }
    if (!document.HasMember("_key") || !document["_key"].IsString() ||
        document["_key"].GetStringLength() == 0) {
        return Failure{fmt::format("{}: _key: expected the key as non-empty text", file)};
    }
    if (!document.HasMember("_defaultValue")) {
        return Failure{fmt::format("{}: _defaultValue: missing", file)};
    }
    // A view into `document`, as is `value` below; both are usable only while it lives, so
    // whatever the asset keeps is copied out.
    const std::string_view type = StringOf(document["type"]);
    const rapidjson::Value& value = document["_defaultValue"];
    auto wrong = [&](std::string_view expected) {
        return Failure{fmt::format("{}: _defaultValue: expected {} for a {}, got {}", file, expected, type,
                                   DescribeJson(value))};
    };
    std::shared_ptr<RemoteConfig> config;
    if (type == "RemoteConfigBool") {
        if (!value.IsBool()) {
            return wrong("true or false");
        }
        auto typed = std::make_shared<RemoteConfigBool>();
        typed->_defaultValue = value.GetBool();
        config = typed;
    } else if (type == "RemoteConfigInt") {
        // True only for a whole number that fits 32 signed bits: 3 passes, while 3.0 and
        // 2147483648 are refused.
        if (!value.IsInt()) {
            return wrong("a whole number");
        }
        auto typed = std::make_shared<RemoteConfigInt>();
        typed->_defaultValue = value.GetInt();
        config = typed;
    } else if (type == "RemoteConfigFloat") {
        // Whole numbers are accepted too, so a default of 3 becomes 3.0f; fractions are rounded to
        // a 32-bit float.
        if (!value.IsNumber()) {
            return wrong("a number");
        }
        auto typed = std::make_shared<RemoteConfigFloat>();
        typed->_defaultValue = static_cast<float>(value.GetDouble());
        config = typed;
    } else if (type == "RemoteConfigString") {
        if (!value.IsString()) {
            return wrong("text");
        }
        auto typed = std::make_shared<RemoteConfigString>();
        typed->_defaultValue = std::string(StringOf(value));
        config = typed;
    } else {
        return Failure{fmt::format("{}: type: unknown kind '{}' (expected RemoteConfigBool, RemoteConfigInt, "
                                   "RemoteConfigFloat or RemoteConfigString)",
                                   file, type)};
    }
    config->_key = std::string(StringOf(document["_key"]));
    config->_name = std::string(name);
    config->OnEnable();
    return config;
}

namespace {
using Cache = std::map<std::string, std::shared_ptr<RemoteConfig>, std::less<>>;

// Returns the one instance for a name, reading its file on first use: "abc" maps to
// remotes/abc.json under the resource root. The cache's transparent comparison lets the name be
// looked up without building a string.
Result<std::shared_ptr<RemoteConfig>> LoadCached(Cache& cache, const Resources& resources,
                                                 std::string_view name) {
    if (auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    const std::string file =
        (std::filesystem::path(resources.Root()) / "remotes" / (std::string(name) + ".json")).string();
    Result<std::shared_ptr<RemoteConfig>> loaded = RemoteConfigLoader::Load(file, name);
    // Failures are not cached, so the next request for the name reads the file again.
    if (loaded) {
        cache.emplace(std::string(name), loaded.Value());
    }
    return loaded;
}

// Registers a loader for one asset kind. The loader keeps `typeName` as a view and the resources
// as a plain pointer, so the text must outlive the registration (the callers pass literals) and so
// must `resources`.
template <typename Kind, typename T>
void RegisterTyped(Resources& resources, std::shared_ptr<Cache> cache, std::string_view typeName) {
    const Resources* owner = &resources;
    resources.Assets().RegisterLoadedKind<Kind>(
        [cache, owner, typeName](std::string_view name) -> Result<std::shared_ptr<T>> {
            Result<std::shared_ptr<RemoteConfig>> loaded = LoadCached(*cache, *owner, name);
            if (!loaded) {
                return Failure{loaded.Error()};
            }
            // The cache holds base pointers, so the kind is checked on each request. Asking for a
            // RemoteConfigInt asset as a RemoteConfigBool fails here, yet the asset stays cached
            // and a request for the right kind succeeds.
            auto typed = std::dynamic_pointer_cast<T>(loaded.Value());
            if (!typed) {
                return Failure{fmt::format("remote value '{}' is not a {}", name, typeName)};
            }
            return typed;
        });
}
} // namespace

void RegisterRemoteConfigAssets(Resources& resources) {
    // One cache serves all the loaders, so a name requested as the base kind and as its own kind
    // gives the same object, and resolving it through one is seen through the other. The loaders
    // share ownership, which keeps it alive after this function returns.
    auto cache = std::make_shared<Cache>();
    RegisterTyped<RemoteConfigAsset, RemoteConfig>(resources, cache, "RemoteConfig");
    RegisterTyped<RemoteConfigBoolAsset, RemoteConfigBool>(resources, cache, "RemoteConfigBool");
    RegisterTyped<RemoteConfigIntAsset, RemoteConfigInt>(resources, cache, "RemoteConfigInt");
    RegisterTyped<RemoteConfigFloatAsset, RemoteConfigFloat>(resources, cache, "RemoteConfigFloat");
    RegisterTyped<RemoteConfigStringAsset, RemoteConfigString>(resources, cache, "RemoteConfigString");
}

} // namespace furnish
