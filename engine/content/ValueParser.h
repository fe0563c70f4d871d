#pragma once

// Turns the JSON value of a field into a checked ContentValue of the field's
// kind (internal to the loader). Every failure is a whole message that starts
// with the site it was given ("file: Bed/Model: component MeshRenderer: field 'color'").

#include "engine/content/ContentValue.h"
#include "engine/content/FieldKind.h"
#include "engine/content/ReferenceScope.h"
#include "engine/core/Result.h"

#include <rapidjson/document.h>

#include <string>

namespace furnish {

class AssetDatabase;
class ComponentRegistry;

class ValueParser {
public:
    ValueParser(const ComponentRegistry& registry, const AssetDatabase& assets, ReferenceScope& scope);

    // Checks and converts one value.
    Result<ContentValue> Parse(const FieldKind& kind, const rapidjson::Value& json,
                               const std::string& site) const;

private:
    Failure Mismatch(const FieldKind& kind, const rapidjson::Value& json, const std::string& site) const;
    Result<ContentValue> ParseNumber(const FieldKind& kind, const rapidjson::Value& json,
                                     const std::string& site) const;
    Result<ContentValue> ParseColor(const FieldKind& kind, const rapidjson::Value& json,
                                    const std::string& site) const;
    Result<ContentValue> ParseVector(const FieldKind& kind, const rapidjson::Value& json,
                                     const std::string& site) const;
    Result<ContentValue> ParseList(const FieldKind& kind, const rapidjson::Value& json,
                                   const std::string& site) const;
    Result<ContentValue> ParseReference(const FieldKind& kind, const rapidjson::Value& json,
                                        const std::string& site) const;

    const ComponentRegistry& _registry;
    const AssetDatabase& _assets;
    ReferenceScope& _scope;
};

} // namespace furnish
