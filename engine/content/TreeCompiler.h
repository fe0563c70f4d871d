#pragma once

// Compiles the JSON of one template or scene file into a checked ContentTree
// (internal to the loader). The first pass lays out the objects, expands the
// templates they instantiate and records ids; the second parses every field
// value, now that every reference can be looked up. No scene object is made.

#include "engine/content/ContentTree.h"
#include "engine/content/ReferenceScope.h"
#include "engine/core/Result.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace furnish {

class LoadSession;

class TreeCompiler final : public ReferenceScope {
public:
    // Objects deeper than this below a root of the file, nested templates included, are refused:
    // building, activating and destroying a tree each walk it one call a level.
    static constexpr std::uint32_t OBJECT_DEPTH_LIMIT = 64;

    TreeCompiler(LoadSession& session, std::string file);

    // A template file: one object.
    Result<ContentTree> CompileTemplate(const rapidjson::Value& root);
    // A scene file: {"objects": [...]}.
    Result<ContentTree> CompileScene(const rapidjson::Value& root);

    Result<std::int32_t> ResolveObject(std::string_view reference) const override;
    Result<std::int32_t> ResolveComponent(std::string_view reference, std::type_index type) const override;
    Result<TemplateRef> ResolveTemplate(std::string_view name, const std::string& site) override;

private:
    // What an id names.
    struct Target {
        bool isComponent = false;
        std::uint32_t index = 0;
    };
    // Field values of a component, parsed in the second pass.
    struct PendingFields {
        std::uint32_t component = 0;
        const rapidjson::Value* json = nullptr;
        bool isOverride = false;
    };

    Result<ContentTree> Finish();
    Result<void> CompileObject(const rapidjson::Value& json, std::int32_t parent, const std::string& where);
    Result<void> ReadPlacement(const rapidjson::Value& json, std::uint32_t object);
    Result<void> DeclareId(const rapidjson::Value& json, Target target, const std::string& site);
    Result<void> CompileComponents(const rapidjson::Value& json, std::uint32_t object);
    Result<void> CompileChildren(const rapidjson::Value& json, std::uint32_t object);
    Result<void> CompileOverrides(const rapidjson::Value& json, std::uint32_t instance);
    Result<void> ParseFields(const PendingFields& pending);
    Result<void> AppendNested(const ContentTree& nested, std::int32_t parent, const std::string& site);
    // Records the depth of the object just added; fails past OBJECT_DEPTH_LIMIT.
    Result<void> TrackDepth(std::uint32_t object, const std::string& site);
    std::uint32_t AddComponent(const ComponentTypeInfo& type, std::uint32_t object);
    std::int32_t FirstComponentOf(std::uint32_t object, std::type_index type) const;
    Result<std::int32_t> ResolveTarget(std::string_view reference, Target& target) const;
    std::string Site(std::uint32_t object) const;

    LoadSession& _session;
    std::string _file;
    ContentTree _tree;
    std::vector<std::vector<std::uint32_t>> _componentsOf;
    std::vector<std::uint32_t> _depthOf; // 1 for a root
    std::unordered_map<std::string, Target> _ids;
    std::vector<PendingFields> _pending;
};

} // namespace furnish
